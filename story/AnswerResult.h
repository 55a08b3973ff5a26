#pragma once
// What became of one submitted answer. An answer is taken only while that character's
// question is open and the story unfinished; any other call changes nothing and comes back
// with `taken` false.
struct AnswerResult {
    bool taken = false;  // the answer was applied and closed the open question
    bool good = false;   // taken, and not the affection-losing choice
    // The heart animation's choice: true unless the answer lost affection (or was not taken).
    explicit operator bool() const { return good; }

    static AnswerResult refused() { return {}; }
    static AnswerResult applied(bool good) { return {true, good}; }
};
