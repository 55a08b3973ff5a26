#include "framework/ConsentManager.h"


#include "framework/CommonFunction.h"
#include "framework/DataManager.h"

namespace {

const char* const kKey = "KEY_USER_CONSENT";

// Where the user has to be asked; compared exactly (case-sensitive, whole text).
const char* const kRegions[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE",
                                "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT",
                                "RO", "SK", "SI", "ES", "SE", "GB", "IS", "LI", "NO"};

CommonFunction& bridge() {
    return *CommonFunction::getInstance();
}

}  // namespace

ConsentManager* ConsentManager::getInstance() {
    static ConsentManager instance;
    return &instance;
}

ConsentManager::ConsentManager() : _consent(DataManager::getInstance()->loadData(kKey, -1, true)) {
    bridge().initUserConsent();
}

void ConsentManager::save() {
    DataManager::getInstance()->saveData(kKey, _consent, true);
}

bool ConsentManager::requestUserConsent() {
    if (_consent == -1) {
        if (isRegionInEEA()) return true;
        // Intended: outside the listed regions nobody is asked, and the consent counts as given.
        _consent = 1;
        save();
    }
    bridge().setUserConsent(_consent != 0);
    return false;
}

bool ConsentManager::isRegionInEEA() {
    const std::string code = bridge().getCountryCode();
    for (const char* region : kRegions) {
        if (code == region) return true;
    }
    return false;
}

void ConsentManager::setUserConsent(bool consent) {
    _consent = consent ? 1 : 0;
    save();
}

void ConsentManager::updateUserConsent() {
    bridge().setUserConsent(_consent != 0);
}

bool ConsentManager::getUserConsent() {
    // Intended: an unanswered consent (-1) reads as given, like the answer outside the list.
    return _consent != 0;
}
