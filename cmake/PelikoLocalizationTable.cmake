# The localisation key of each link address and the variable that sets it.
set(PELIKO_LINK_KEYS
  "peliko-product-website-link" "download-printer-drivers-link" "faq-link" "firmware-update-link")
set(PELIKO_LINK_VARIABLES
  PELIKO_PRODUCT_WEBSITE_URL PELIKO_DRIVER_DOWNLOADS_URL PELIKO_FAQ_URL PELIKO_CONNECTION_HELP_URL)

# peliko_localization_table(SOURCE OUTPUT): writes the language table SOURCE
# to OUTPUT with an entry for every link address that is set. OUTPUT changes
# only when its content does, so nothing rebuilds without a reason.
function(peliko_localization_table source output)
  file(READ "${source}" table)
  foreach(key variable IN ZIP_LISTS PELIKO_LINK_KEYS PELIKO_LINK_VARIABLES)
    set(address "${${variable}}")
    if(address STREQUAL "")
      continue()
    endif()
    if(NOT address MATCHES "^https?://[^/ \"\\\\]+(/[^ \"\\\\]*)?$")
      message(FATAL_ERROR
        "${variable} must be an http or https address without blanks, quotes or backslashes: ${address}")
    endif()
    string(JSON table SET "${table}" "${key}" "\"${address}\"")
  endforeach()
  file(WRITE "${output}.new" "${table}")
  configure_file("${output}.new" "${output}" COPYONLY)
  file(REMOVE "${output}.new")
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
  endif()
endfunction()
