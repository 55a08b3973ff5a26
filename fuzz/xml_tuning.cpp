// The XML readers and the idle-score tuning file: every getter on every element, then the
// idle-score model built from the file, with item levels from the first input bytes, through
// its price, production, sleep and tap computations (UBSan reports any signed overflow).
#include <string>

#include <tinyxml2.h>

#include "FuzzSupport.h"
#include "engine/base/Clock.h"
#include "framework/DataManager.h"
#include "framework/Trillion.h"
#include "framework/XmlRes.h"

namespace {
class EveryGetter : public XmlRes {
public:
    void readData(const tinyxml2::XMLElement* data) override {
        // FirstChildElement("data") gives null when the document has no such top-level element, so
        // null is an ordinary input here.
        if (!data) return;
        for (const tinyxml2::XMLElement* e = data->FirstChildElement(); e; e = e->NextSiblingElement()) {
            // Fresh zeroed arrays for each element keep one element's values out of the next; the
            // count passed to the getters must match their four slots.
            int ints[4] = {};
            int64_t longs[4] = {};
            float floats[4] = {};
            getXMLintArray(e, ints, 4);
            getXMLlonglongArray(e, longs, 4);
            getXMLfloatArray(e, floats, 4);
            (void)getXMLLongLongValue(e, "Id");
            (void)getXMLfloatValue(e, "FeverRatio");
        }
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::world();
    // Static because setClock is given its address, which has to stay valid after this call
    // returns.
    static engine::VirtualClock clock(1800000000);
    engine::setClock(&clock);
    fuzz::Input in(data, size);
    // Braced initialisers run left to right, so the first byte is item 0's level, 0 to 10200 in
    // steps of 40; the others reach 255.
    int levels[3] = {in.byte() * 40, in.byte(), in.byte()};
    const int64_t localTime = static_cast<int64_t>(in.u64());
    const std::string xml(in.rest());

    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) == tinyxml2::XML_SUCCESS) {
        EveryGetter g;
        g.readData(doc.FirstChildElement("data"));
    }

    // Written even when the parse above failed, and before init(), so the model also meets
    // malformed files.
    fuzz::writeResource("Trillion/trillion.xml", xml);
    DataManager* dm = DataManager::getInstance();
    for (int i = 0; i < 3; ++i)
        dm->saveData("TRILLION_KEY_ITEM_LEVEL[" + std::to_string(i) + "]", levels[i], true);
    dm->saveData("TRILLION_KEY_ITEM_UPGRADE[0][2]", true, true);
    // Stored as decimal text; the unsigned input may become a negative time.
    dm->saveData(std::string("TRILLION_KEY_LOCAL_TIME"), std::to_string(localTime), true);
    Trillion t;
    t.init();
    t.catchUpAfterSleep();
    for (int i = 0; i < kTrillionItemCount; ++i) {
        (void)t.getBuyItemCost(i);
        (void)t.getItemProduceRate(i);
        t.buyItem(i);
        for (int u = 0; u < kTrillionUpgrades; ++u) t.upgradeItem(i, u);
    }
    for (int k = 0; k < 12; ++k) t.tap();
    // Starts at 2, so no upgrade to level 1 is asked for.
    for (int level = 2; level <= kTrillionTapLevels; ++level) t.upgradeTap(level);
    t.enableFever();
    t.process(1.5f);
    (void)t.getTotalProduceRateDisplay();
    (void)t.getScoreDisplay();
    return 0;
}
