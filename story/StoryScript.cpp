#include "story/StoryScript.h"

#include <cstdint>

#include "engine/base/Text.h"

namespace StoryScript {

const std::string& Entry::firstMarker() const {
    static const std::string kEmpty;
    return markers.empty() ? kEmpty : markers.front();
}

Entry parse(std::string_view text) {
    Entry e;
    size_t start = 0;
    for (size_t bar = text.find('|'); bar != std::string_view::npos; bar = text.find('|', start)) {
        e.markers.emplace_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    e.body = std::string(text.substr(start));
    return e;
}

std::string_view firstMarker(std::string_view text) {
    const size_t bar = text.find('|');
    return bar == std::string_view::npos ? std::string_view() : text.substr(0, bar);
}

std::string_view afterFirstMarker(std::string_view text) {
    const size_t bar = text.find('|');
    return bar == std::string_view::npos ? text : text.substr(bar + 1);
}

MessageKind messageKind(std::string_view text) {
    if (!hasMarker(text)) return MessageKind::Question;
    const std::string_view m = firstMarker(text);
    if (m.empty() || m.find("popup") != std::string_view::npos || m == "unlockPic" ||
        m == "updateIcon")
        return MessageKind::Question;
    if (m == "auto") return MessageKind::Auto;
    if (m == "noAnswer") return MessageKind::NoAnswer;
    if (m == "logu") return MessageKind::Logu;
    if (m == "mail") return MessageKind::Mail;
    if (m == "still") return MessageKind::Still;
    if (m == "video") return MessageKind::Video;
    return MessageKind::Other;
}

const char* kindName(MessageKind kind) {
    switch (kind) {
        case MessageKind::Question: return "question";
        case MessageKind::Auto: return "auto";
        case MessageKind::NoAnswer: return "noAnswer";
        case MessageKind::Logu: return "logu";
        case MessageKind::Mail: return "mail";
        case MessageKind::Still: return "still";
        case MessageKind::Video: return "video";
        case MessageKind::Other: break;
    }
    return "other";
}

bool isAnsweredMessage(std::string_view text) {
    const MessageKind k = messageKind(text);
    return k == MessageKind::Question || k == MessageKind::Auto;
}

bool blocksBadge(std::string_view text) {
    return text.find("noAnswer") != std::string_view::npos ||
           text.find("still") != std::string_view::npos ||
           text.find("mail") != std::string_view::npos;
}

std::string_view mailSender(std::string_view text) {
    if (!hasMarker(text) || firstMarker(text) != "mail") return {};
    const std::string_view rest = afterFirstMarker(text);
    return rest.substr(0, rest.find('|'));
}

std::optional<int> popupNumber(std::string_view marker) {
    if (marker.size() < 5 || marker.find("popup") == std::string_view::npos) return std::nullopt;
    const engine::IntParse p = engine::parseIntPrefix(marker.substr(5), INT32_MIN, INT32_MAX);
    if (!p.ok()) return std::nullopt;
    return static_cast<int>(p.value);
}

std::optional<int> popupPicture(std::string_view text) { return popupNumber(firstMarker(text)); }

std::string fillName(std::string_view text, std::string_view name) {
    return engine::replaceAll(text, kNamePlaceholder, name);
}

long long leadingInt(std::string_view text) {
    const engine::IntParse p = engine::parseIntPrefix(text);
    return p.ok() ? static_cast<long long>(p.value) : 0;
}

}  // namespace StoryScript
