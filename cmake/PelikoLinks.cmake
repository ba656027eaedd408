# The four addresses the window links to, for the packager to set: here, or
# with -D on the cmake command line. None is built in. An address left empty
# gets no entry in the localisation tables, so its link shows its key and a
# click on it opens nothing.
set(PELIKO_PRODUCT_WEBSITE_URL "" CACHE STRING "Address of the product's website")
set(PELIKO_DRIVER_DOWNLOADS_URL "" CACHE STRING "Address of the printer-driver download page")
set(PELIKO_FAQ_URL "" CACHE STRING "Address of the frequently asked questions")
set(PELIKO_CONNECTION_HELP_URL "" CACHE STRING "Address of the help for connection trouble and printer firmware")

include(PelikoLocalizationTable)
