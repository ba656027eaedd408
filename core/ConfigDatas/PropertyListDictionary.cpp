#include "PropertyListDictionary.h"

#include <QXmlStreamReader>

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace peliko {

void PropertyListDictionary::Free::operator()(void* node) const { plist_free(node); }

PropertyListDictionary::PropertyListDictionary() : root_(plist_new_dict()) {}

PropertyListDictionary::PropertyListDictionary(Node root) : root_(std::move(root)) {}

std::optional<PropertyListDictionary> PropertyListDictionary::parse(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    plist_t parsed = nullptr;
    plist_from_memory(bytes.constData(), static_cast<std::uint32_t>(bytes.size()), &parsed);
    Node root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) {
        return std::nullopt;
    }
    return PropertyListDictionary(std::move(root));
}

QByteArray PropertyListDictionary::toXml() const {
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root_.get(), &xml, &length);
    QByteArray bytes(xml, static_cast<qsizetype>(length));
    plist_to_xml_free(xml);
    // libplist writes a carriage return of a text as it is, and every XML
    // reader turns that into a line feed; as a character reference it stays.
    // Nothing else of the document holds one.
    return bytes.replace('\r', "&#13;");
}

bool PropertyListDictionary::isEmpty() const { return plist_dict_get_size(root_.get()) == 0; }

bool PropertyListDictionary::contains(const char* key) const { return plist_dict_get_item(root_.get(), key) != nullptr; }

// Read from the dictionary's XML form: libplist's own walk over the keys
// stops the process on an assertion at a key that holds a NUL character,
// which its binary reader lets through.
std::optional<std::vector<std::string>> PropertyListDictionary::keys() const {
    std::vector<std::string> keys;
    QXmlStreamReader xml(toXml());
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // plist, then the root dict, then its entries.
            if (depth == 3 && xml.name() == QLatin1String("key")) {
                keys.push_back(xml.readElementText().toStdString());
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (xml.hasError()) {
        return std::nullopt;
    }
    return keys;
}

void* PropertyListDictionary::item(const char* key, int type) const {
    plist_t node = plist_dict_get_item(root_.get(), key);
    return node && plist_get_node_type(node) == type ? node : nullptr;
}

std::optional<std::int64_t> PropertyListDictionary::integer(const char* key) const {
    plist_t node = item(key, PLIST_UINT);
    if (!node) {
        return std::nullopt;
    }
    std::uint64_t bits = 0;
    plist_get_uint_val(node, &bits);
    // libplist keeps one node type for all integers and marks those above the
    // signed range; a node made afresh from the same bits is a signed one, so
    // the two differ exactly for those.
    const Node signedForm(plist_new_uint(bits));
    if (!plist_compare_node_value(node, signedForm.get())) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(bits);
}

std::optional<QString> PropertyListDictionary::text(const char* key) const {
    plist_t node = item(key, PLIST_STRING);
    if (!node) {
        return std::nullopt;
    }
    std::uint64_t length = 0;
    const char* utf8 = plist_get_string_ptr(node, &length);
    return QString::fromUtf8(utf8, static_cast<qsizetype>(length));
}

std::optional<bool> PropertyListDictionary::boolean(const char* key) const {
    plist_t node = item(key, PLIST_BOOLEAN);
    if (!node) {
        return std::nullopt;
    }
    std::uint8_t value = 0;
    plist_get_bool_val(node, &value);
    return value != 0;
}

std::optional<QByteArray> PropertyListDictionary::data(const char* key) const {
    plist_t node = item(key, PLIST_DATA);
    if (!node) {
        return std::nullopt;
    }
    std::uint64_t length = 0;
    const char* bytes = plist_get_data_ptr(node, &length);
    return QByteArray(bytes, static_cast<qsizetype>(length));
}

void PropertyListDictionary::setInteger(const char* key, std::int64_t value) {
    // Negative values are written with their sign (libplist prints the bits as signed).
    set(key, plist_new_uint(static_cast<std::uint64_t>(value)));
}

void PropertyListDictionary::setText(const char* key, const QString& value) {
    set(key, plist_new_string(value.toUtf8().constData()));
}

void PropertyListDictionary::setBoolean(const char* key, bool value) { set(key, plist_new_bool(value ? 1 : 0)); }

void PropertyListDictionary::setData(const char* key, const QByteArray& value) {
    set(key, plist_new_data(value.constData(), static_cast<std::uint64_t>(value.size())));
}

// A binary file may repeat a key, and libplist replaces only the first entry
// of it: the others would be written on, and the next reading could take an
// old value for the new. A key written stands once, in place when it stood once.
void PropertyListDictionary::set(const char* key, void* value) {
    const auto stored = keys();
    if (!stored || std::count(stored->begin(), stored->end(), key) > 1) {
        remove(key);
    }
    plist_dict_set_item(root_.get(), key, value);
}

void PropertyListDictionary::remove(const char* key) {
    while (plist_dict_get_item(root_.get(), key)) {
        plist_dict_remove_item(root_.get(), key);
    }
}

} // namespace peliko
