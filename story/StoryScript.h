#pragma once
// The syntax of one story script text (a message, a choice or a mail line): zero or more
// marker tokens, each ended by '|', followed by the body. "mail|3|Hello" has the markers
// "mail" and "3" and the body "Hello"; a text without '|' has no marker and is all body.
//
// Every decision the story engine takes from a script text is taken from the script as it
// ships, before the player's name is put in: the name only ever appears in shown text and is
// never read as a marker, a format or a key. Screens and tools should parse the raw script
// text (`GameDataManager::getQScript`) the same way.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace StoryScript {

// The placeholder for the player's name in message, choice and mail texts.
inline constexpr std::string_view kNamePlaceholder = "%name";

// One script text split into its parts.
struct Entry {
    // Every '|'-ended token, in order; markers[0] is the first marker. Empty without '|'.
    std::vector<std::string> markers;
    // The text after the last '|' (the whole text when there is none).
    std::string body;
    bool hasMarker() const { return !markers.empty(); }
    const std::string& firstMarker() const;
};
Entry parse(std::string_view text);

// The text before the first '|'; empty when the text holds no '|'.
std::string_view firstMarker(std::string_view text);
// The text after the first '|'; the whole text when it holds no '|'.
std::string_view afterFirstMarker(std::string_view text);
inline bool hasMarker(std::string_view text) { return text.find('|') != std::string_view::npos; }

// How the message engine treats a message by its first marker.
enum class MessageKind {
    Question,  // no marker, an empty first marker, "popup<N>", "unlockPic", "updateIcon"
    Auto,      // "auto": a question the engine answers itself 15 s after its arrival
    NoAnswer,  // "noAnswer": closed at arrival, fast next wait
    Logu,      // "logu": a monologue, closed at arrival
    Mail,      // "mail|<sender>|": closed when the player opens the mail
    Still,     // "still": closed when its picture viewer closes
    Video,     // "video": closed when its player closes
    Other,     // any other first marker (an "UNLOCK_" word, a misspelling): nothing closes it
};
MessageKind messageKind(std::string_view text);
const char* kindName(MessageKind kind);

// A message closed by the player's answer, the rule the engine uses to count answer lists
// ("Question" or "Auto"). Each such message needs an answer list at the next index.
bool isAnsweredMessage(std::string_view text);

// No "unanswered" badge for a message whose text contains "noAnswer", "still" or "mail"
// anywhere (also inside a longer word).
bool blocksBadge(std::string_view text);

// The sender code of a mail message: the field after the first marker up to the next '|'
// (or to the end). Empty when the text is not a mail message.
std::string_view mailSender(std::string_view text);

// The picture number N of a picture-post marker: a marker of 5 characters or more that
// holds "popup" anywhere, whose text after its first five characters starts with a decimal
// number (an optional sign, then digits; "popup-1" is the small picture mark). Empty when the
// marker is no picture post, or has no number that fits an int: such a row is built as a
// plain message, never as the small mark.
std::optional<int> popupNumber(std::string_view marker);
// The same for the first marker of a script text.
std::optional<int> popupPicture(std::string_view text);

// Fills "%name" with the player's name left to right; the inserted name is never searched
// again.
std::string fillName(std::string_view text, std::string_view name);

// The leading decimal integer of a text (blanks and a sign allowed), 0 when there is none.
long long leadingInt(std::string_view text);

}  // namespace StoryScript
