// A small reader for the runner's JSON Lines: objects, arrays, strings,
// integers and null, which is all the runner writes. Malformed text throws.
#pragma once

#include <cctype>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace replaytest {

// Turns one line of text into a tree of values by recursive descent and lets a caller look into
// that tree. ParseJson hands the line to a JsonParser, whose Value calls itself for nested arrays
// and objects while one shared position moves forward through the text. The type tells which other
// member holds the content. Looking up a missing key throws, and a repeated key gives its first
// value.
struct Json {
    enum Type { Null, Number, String, Array, Object } type = Null;
    long long number = 0;
    std::string text;
    std::vector<Json> items;                          // Array
    std::vector<std::pair<std::string, Json>> fields;  // Object, in order

    const Json& operator[](const std::string& key) const {
        for (const auto& [k, v] : fields)
            if (k == key) return v;
        throw std::runtime_error("no key " + key);
    }
    bool Has(const std::string& key) const {
        for (const auto& f : fields)
            if (f.first == key) return true;
        return false;
    }
};

class JsonParser {
public:
    explicit JsonParser(const std::string& s) : s(s) {}
    Json Whole() {
        Json v = Value();
        Space();
        if (at != s.size()) Fail("text after the value");
        return v;
    }

private:
    // Held by reference, so the text must outlive the parser.
    const std::string& s;
    size_t at = 0;

    [[noreturn]] void Fail(const char* what) { throw std::runtime_error(std::string(what) + " at " + std::to_string(at)); }
    void Space() {
        while (at < s.size() && std::isspace((unsigned char)s[at])) ++at;
    }
    void Expect(char c) {
        Space();
        if (at >= s.size() || s[at] != c) Fail("unexpected character");
        ++at;
    }
    bool Next(char c) {
        Space();
        if (at < s.size() && s[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    std::string Str() {
        Expect('"');
        // The string ends at the very next quote; a backslash is kept as an ordinary character.
        size_t end = s.find('"', at);
        if (end == std::string::npos) Fail("open string");
        std::string out = s.substr(at, end - at);
        at = end + 1;
        return out;
    }
    Json Value() {
        Space();
        Json v;
        if (at >= s.size()) Fail("no value");
        char c = s[at];
        if (c == '{') {
            v.type = Json::Object;
            ++at;
            // The empty object returns here because the loop below demands a key first, also after
            // each comma.
            if (Next('}')) return v;
            do {
                std::string key = Str();
                Expect(':');
                v.fields.emplace_back(key, Value());
            } while (Next(','));
            Expect('}');
        } else if (c == '[') {
            v.type = Json::Array;
            ++at;
            if (Next(']')) return v;
            do v.items.push_back(Value());
            while (Next(','));
            Expect(']');
        } else if (c == '"') {
            v.type = Json::String;
            v.text = Str();
        } else if (s.compare(at, 4, "null") == 0) {
            // The type is already Null by default, so only the position moves.
            at += 4;
        } else {
            size_t used = 0;
            v.type = Json::Number;
            // Reads at most 24 characters, enough for a sign and 19 digits. For "42,5" used
            // becomes 2, leaving the position at the comma. Text without a leading number throws
            // from stoll.
            v.number = std::stoll(s.substr(at, 24), &used);
            at += used;
        }
        return v;
    }
};

inline Json ParseJson(const std::string& line) { return JsonParser(line).Whole(); }

}  // namespace replaytest
