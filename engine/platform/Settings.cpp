#include "engine/platform/Settings.h"

#include <cstdlib>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/platform/FileUtils.h"

namespace engine {

using rapidjson::Document;
using rapidjson::Value;

struct Settings::Impl {
    Document doc;
    std::vector<std::string> secrets;

    Impl() { doc.SetObject(); }

    static std::vector<std::string> split(std::string_view key) {
        std::vector<std::string> parts;
        size_t start = 0;
        while (start <= key.size()) {
            size_t dot = key.find('.', start);
            if (dot == std::string_view::npos) dot = key.size();
            parts.emplace_back(key.substr(start, dot - start));
            start = dot + 1;
        }
        return parts;
    }

    static bool asIndex(const std::string& part, size_t& index) {
        if (part.empty() || part.size() > 9) return false;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
        }
        index = static_cast<size_t>(std::strtoul(part.c_str(), nullptr, 10));
        return true;
    }

    const Value* find(std::string_view key) const {
        if (key.empty()) return &doc;
        const Value* v = &doc;
        for (const std::string& part : split(key)) {
            size_t index;
            if (v->IsObject()) {
                auto it = v->FindMember(Value(part.c_str(), static_cast<rapidjson::SizeType>(part.size())));
                if (it == v->MemberEnd()) return nullptr;
                v = &it->value;
            } else if (v->IsArray() && asIndex(part, index)) {
                if (index >= v->Size()) return nullptr;
                v = &(*v)[static_cast<rapidjson::SizeType>(index)];
            } else {
                return nullptr;
            }
        }
        return v;
    }

    // The slot for `key`, creating objects on the way; null when an array or a scalar is in
    // the way (setting inside arrays goes through the array's index only when it exists).
    Value* slot(std::string_view key) {
        auto& alloc = doc.GetAllocator();
        Value* v = &doc;
        for (const std::string& part : split(key)) {
            size_t index;
            if (v->IsArray() && asIndex(part, index) && index < v->Size()) {
                v = &(*v)[static_cast<rapidjson::SizeType>(index)];
                continue;
            }
            if (!v->IsObject()) v->SetObject();
            auto it = v->FindMember(Value(part.c_str(), static_cast<rapidjson::SizeType>(part.size())));
            if (it == v->MemberEnd()) {
                Value name(part.c_str(), static_cast<rapidjson::SizeType>(part.size()), alloc);
                v->AddMember(name, Value(), alloc);
                v = &(v->MemberEnd() - 1)->value;
            } else {
                v = &it->value;
            }
        }
        return v;
    }

    static void merge(Value& into, Value& from, Document::AllocatorType& alloc) {
        if (!into.IsObject() || !from.IsObject()) {
            into.CopyFrom(from, alloc);
            return;
        }
        for (auto& m : from.GetObject()) {
            auto it = into.FindMember(m.name);
            if (it == into.MemberEnd()) {
                Value name(m.name, alloc);
                Value val(m.value, alloc);
                into.AddMember(name, val, alloc);
            } else if (it->value.IsObject() && m.value.IsObject()) {
                merge(it->value, m.value, alloc);
            } else {
                it->value.CopyFrom(m.value, alloc);
            }
        }
    }
};

namespace {
bool parseObject(std::string_view json, Document& doc) {
    const char* error = "";
    if (!parseJson(doc, json, &error)) {
        engine::log("settings: JSON error at offset %zu: %s", doc.GetErrorOffset(), error);
        return false;
    }
    if (!doc.IsObject()) {
        engine::log("settings: the document is not an object");
        return false;
    }
    return true;
}
}  // namespace

Settings::Settings() : _impl(std::make_unique<Impl>()) {
    markSecret("store.localSaveKey");
    markSecret("network.registrationCredential");
    markSecret("attribution.developerKey");
    markSecret("platform.advertisingId");
}

Settings::~Settings() = default;

void Settings::clear() { _impl->doc.SetObject(); }

bool Settings::loadJson(std::string_view json) {
    Document doc;
    if (!parseObject(json, doc)) return false;
    _impl->doc.Swap(doc);
    return true;
}

bool Settings::overlayJson(std::string_view json) {
    Document doc;
    if (!parseObject(json, doc)) return false;
    Impl::merge(_impl->doc, doc, _impl->doc.GetAllocator());
    return true;
}

bool Settings::loadFile(const std::string& path) {
    std::string text;
    if (!FileUtils::readFile(path, text)) {
        engine::log("settings: cannot read %s", path.c_str());
        return false;
    }
    return loadJson(text);
}

bool Settings::overlayFile(const std::string& path) {
    std::string text;
    if (!FileUtils::readFile(path, text)) {
        engine::log("settings: cannot read %s", path.c_str());
        return false;
    }
    return overlayJson(text);
}

bool Settings::loadStandard(const std::string& resourceDir, const std::vector<std::string>& args) {
    bool ok = true;
    std::string base = resourceDir;
    if (!base.empty() && base.back() != '/') base.push_back('/');
    if (!loadFile(base + "config/settings.json")) clear();

    std::string local;
    if (const char* env = std::getenv(kLocalFileEnv); env && *env) local = env;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--settings") local = args[i + 1];
    }
    if (!local.empty() && !overlayFile(local)) ok = false;

    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--set") {
            const std::string& kv = args[i + 1];
            size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                engine::log("settings: --set needs KEY=VALUE");
                ok = false;
                continue;
            }
            set(std::string_view(kv).substr(0, eq), std::string_view(kv).substr(eq + 1));
            ++i;
        } else if (args[i] == "--data-dir") {
            setString("storage.writableFolder", args[i + 1]);
            ++i;
        }
    }
    return ok;
}

void Settings::set(std::string_view key, std::string_view value) {
    Document parsed;
    const bool isJson = parseJson(parsed, value);
    Value* v = _impl->slot(key);
    if (!v) return;
    if (isJson) {
        v->CopyFrom(parsed, _impl->doc.GetAllocator());
    } else {
        v->SetString(value.data(), static_cast<rapidjson::SizeType>(value.size()), _impl->doc.GetAllocator());
    }
}

void Settings::setString(std::string_view key, std::string_view value) {
    if (Value* v = _impl->slot(key)) {
        v->SetString(value.data(), static_cast<rapidjson::SizeType>(value.size()), _impl->doc.GetAllocator());
    }
}

void Settings::setInt(std::string_view key, int64_t value) {
    if (Value* v = _impl->slot(key)) v->SetInt64(value);
}

void Settings::setDouble(std::string_view key, double value) {
    if (Value* v = _impl->slot(key)) v->SetDouble(value);
}

void Settings::setBool(std::string_view key, bool value) {
    if (Value* v = _impl->slot(key)) v->SetBool(value);
}

void Settings::remove(std::string_view key) {
    size_t dot = key.rfind('.');
    std::string_view parentKey = dot == std::string_view::npos ? std::string_view() : key.substr(0, dot);
    std::string_view name = dot == std::string_view::npos ? key : key.substr(dot + 1);
    Value* parent = const_cast<Value*>(_impl->find(parentKey));
    if (!parent || !parent->IsObject()) return;
    parent->RemoveMember(Value(name.data(), static_cast<rapidjson::SizeType>(name.size())));
}

bool Settings::has(std::string_view key) const { return _impl->find(key) != nullptr; }

std::string Settings::getString(std::string_view key, std::string_view def) const {
    const Value* v = _impl->find(key);
    if (!v || !v->IsString()) return std::string(def);
    return std::string(v->GetString(), v->GetStringLength());
}

int64_t Settings::getInt(std::string_view key, int64_t def) const {
    const Value* v = _impl->find(key);
    if (!v) return def;
    if (v->IsInt64()) return v->GetInt64();
    if (v->IsDouble()) {
        double d = v->GetDouble();
        if (d >= -9.2e18 && d <= 9.2e18) return static_cast<int64_t>(d);
    }
    return def;
}

double Settings::getDouble(std::string_view key, double def) const {
    const Value* v = _impl->find(key);
    if (!v || !v->IsNumber()) return def;
    return v->GetDouble();
}

bool Settings::getBool(std::string_view key, bool def) const {
    const Value* v = _impl->find(key);
    if (!v || !v->IsBool()) return def;
    return v->GetBool();
}

size_t Settings::arraySize(std::string_view key) const {
    const Value* v = _impl->find(key);
    return v && v->IsArray() ? v->Size() : 0;
}

std::vector<std::string> Settings::memberNames(std::string_view key) const {
    std::vector<std::string> names;
    const Value* v = _impl->find(key);
    if (!v || !v->IsObject()) return names;
    for (auto& m : v->GetObject()) names.emplace_back(m.name.GetString(), m.name.GetStringLength());
    return names;
}

std::string Settings::getJson(std::string_view key) const {
    const Value* v = _impl->find(key);
    if (!v) return std::string();
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    v->Accept(w);
    return std::string(buf.GetString(), buf.GetSize());
}

void Settings::markSecret(std::string_view key) {
    for (const auto& s : _impl->secrets) {
        if (s == key) return;
    }
    _impl->secrets.emplace_back(key);
}

bool Settings::isSecret(std::string_view key) const {
    for (const auto& s : _impl->secrets) {
        if (key == s) return true;
        if (key.size() > s.size() && key.substr(0, s.size()) == s && key[s.size()] == '.') return true;
    }
    return false;
}

std::string Settings::displayValue(std::string_view key) const {
    if (isSecret(key)) return "(secret)";
    return has(key) ? "(set)" : "(unset)";
}

namespace {
Settings*& currentSettings() {
    static Settings* current = nullptr;
    return current;
}
}  // namespace

Settings& settings() {
    static Settings defaultSettings;
    Settings* s = currentSettings();
    return s ? *s : defaultSettings;
}

void setSettings(Settings* s) { currentSettings() = s; }

}  // namespace engine
