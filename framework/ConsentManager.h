#pragma once
// The user's consent answer: -1 not yet answered, 0 refused, 1 given; kept enciphered through
// DataManager under "KEY_USER_CONSENT".

class ConsentManager {
public:
    static ConsentManager* getInstance();

    // Loads the stored answer and has the Java side set up its consent service (tests make
    // their own; the shared one is made on first use).
    ConsentManager();

    // True when the user has to be asked (no answer yet, in a listed region); otherwise an
    // unanswered consent becomes "given" and the bridge is told the answer.
    bool requestUserConsent();
    bool isRegionInEEA();
    void setUserConsent(bool consent);  // stores the answer; the Java side is not told
    void updateUserConsent();           // tells the Java side the stored answer
    bool getUserConsent();              // consent != 0, so also true while unanswered

    ConsentManager(const ConsentManager&) = delete;
    ConsentManager& operator=(const ConsentManager&) = delete;

private:
    void save();

    int _consent;
};
