// The settings reader (files, overlays and "--set KEY=VALUE") and the font table in them.
#include <string>

#include "FuzzSupport.h"
#include "engine/platform/Settings.h"
#include "engine/scene/FontLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::world();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A fresh object per input, so nothing carries over from an earlier one.
    engine::Settings s;
    if (s.loadJson(text)) {
        for (const std::string& name : s.memberNames("")) {
            (void)s.getJson(name);
            (void)s.getString(name, "");
            (void)s.getInt(name, 0);
            (void)s.getDouble(name, 0);
            (void)s.arraySize(name);
            (void)s.displayValue(name);
        }
        engine::FontTable t;
        if (engine::FontTable::fromJson(s.getJson("fonts"), t)) {
            engine::FontLibrary::instance().setTable(t);
            (void)engine::FontLibrary::instance().resolve("fonts/HiraPro W3.otf");
            (void)engine::FontLibrary::instance().resolve("Ariel");
            // The library is shared by the whole process, so the table must be undone before the
            // next input. world() turns fixed metrics on in its first call alone, hence the repeat
            // after the reset.
            engine::FontLibrary::instance().reset();
            engine::FontLibrary::instance().setFixedMetrics(true);
        }
    }
    (void)s.overlayJson(text);
    engine::FontTable t;
    (void)engine::FontTable::fromJson(text, t);
    // The same text as a command-line value: "--set KEY=VALUE" splits at the first '='.
    const size_t eq = text.find('=');
    // "a=b=c" sets key a to "b=c"; eq > 0 skips a text with an empty key.
    if (eq != std::string_view::npos && eq > 0) s.set(text.substr(0, eq), text.substr(eq + 1));
    // Runs whether or not the text holds an '=', with a dotted key.
    s.set("a.b.0", text);
    (void)s.getJson("");
    return 0;
}
