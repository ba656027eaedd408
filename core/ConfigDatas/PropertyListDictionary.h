#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace peliko {

// A property-list dictionary with every key and value it was read with, of
// any type, so that writing it back keeps what this program does not read.
class PropertyListDictionary {
public:
    PropertyListDictionary();

    // The dictionary in an XML or binary property list; nothing when the
    // bytes hold no property list or one that is not a dictionary.
    static std::optional<PropertyListDictionary> parse(const QByteArray& bytes);
    // An XML property list.
    QByteArray toXml() const;

    bool isEmpty() const;
    bool contains(const char* key) const;
    // Every key as stored, in the dictionary's order; a file may repeat one.
    // Nothing when a key holds a character no XML text may hold.
    std::optional<std::vector<std::string>> keys() const;

    // A value only when the key is there with a value of that type; an
    // integer beyond the signed 64-bit range counts as no integer.
    std::optional<std::int64_t> integer(const char* key) const;
    std::optional<QString> text(const char* key) const;
    std::optional<bool> boolean(const char* key) const;
    std::optional<QByteArray> data(const char* key) const;

    void setInteger(const char* key, std::int64_t value);
    void setText(const char* key, const QString& value);
    void setBoolean(const char* key, bool value);
    void setData(const char* key, const QByteArray& value);
    // Every entry of the key, however often the file repeats it.
    void remove(const char* key);

private:
    struct Free {
        void operator()(void* node) const;
    };
    using Node = std::unique_ptr<void, Free>;

    explicit PropertyListDictionary(Node root);

    void* item(const char* key, int type) const;
    // Takes `value` (a libplist node) as the key's one entry.
    void set(const char* key, void* value);

    Node root_;
};

} // namespace peliko
