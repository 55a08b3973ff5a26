#include <gtest/gtest.h>

#include <tinyxml2.h>

#include "FrameworkTestEnv.h"
#include "framework/XmlRes.h"

namespace {

// Records what readData received.
class ProbeRes : public XmlRes {
public:
    void readData(const tinyxml2::XMLElement* data) override {
        ++calls;
        gotData = data != nullptr;
        if (data) value = getXMLLongLongValue(data, "V");
    }
    int calls = 0;
    bool gotData = false;
    int64_t value = -1;
};

tinyxml2::XMLElement* parse(tinyxml2::XMLDocument& doc, const char* xml) {
    EXPECT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS);
    return doc.FirstChildElement("data");
}

using XmlResTest = fwtest::FrameworkTest;

}  // namespace

TEST_F(XmlResTest, LoadHandsOverTheDataElement) {
    _res.write("good.xml", "<?xml version=\"1.0\"?><data><V>42</V></data>");
    _res.write("nodata.xml", "<other><V>1</V></other>");
    _res.write("broken.xml", "<data><V>1</V>");
    struct Case {
        const char* file;
        int calls;
        bool gotData;
    };
    const Case cases[] = {{"good.xml", 1, true}, {"nodata.xml", 1, false}, {"broken.xml", 1, false},
                          {"missing.xml", 0, false}, {"../good.xml", 0, false}};
    for (const Case& c : cases) {
        ProbeRes r;
        r.init(c.file);
        EXPECT_EQ(r.calls, c.calls) << c.file;
        EXPECT_EQ(r.gotData, c.gotData) << c.file;
    }
    ProbeRes r;
    r.loadXML("good.xml");
    EXPECT_EQ(r.value, 42);
}

TEST(XmlResGetters, ValuesReadFromTheFirstChild) {
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* d = parse(doc,
        "<data><A>7</A><A>8</A><B> -12ab</B><C>x</C><E></E><F>2.5e1</F><G>99999999999</G></data>");
    EXPECT_EQ(XmlRes::getXMLLongLongValue(d, "A"), 7);
    EXPECT_EQ(XmlRes::getXMLLongLongValue(d, "B"), -12);
    EXPECT_EQ(XmlRes::getXMLLongLongValue(d, "C"), 0);
    EXPECT_EQ(XmlRes::getXMLLongLongValue(d, "E"), 0);
    EXPECT_EQ(XmlRes::getXMLLongLongValue(d, "Z"), 0);
    EXPECT_EQ(XmlRes::getXMLLongLongValue(d, "G"), 99999999999LL);
    EXPECT_EQ(XmlRes::getXMLLongLongValue(nullptr, "A"), 0);
    EXPECT_FLOAT_EQ(XmlRes::getXMLfloatValue(d, "F"), 25.0f);
    EXPECT_FLOAT_EQ(XmlRes::getXMLfloatValue(d, "A"), 7.0f);
    EXPECT_FLOAT_EQ(XmlRes::getXMLfloatValue(d, "C"), 0.0f);
}

TEST(XmlResGetters, ArraysFillOnlyWhatTheyHave) {
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* d = parse(doc,
        "<data><Two>3, 4</Two><Six>1,2,3,4,5,6</Six><Gap>1,,x,4</Gap><F>0.5,1e2</F><E/></data>");
    int a[6] = {-1, -1, -1, -1, -1, -1};
    XmlRes::getXMLintArray(d->FirstChildElement("Two"), a, 5);
    EXPECT_EQ(std::vector<int>(a, a + 6), (std::vector<int>{3, 4, -1, -1, -1, -1}));
    XmlRes::getXMLintArray(d->FirstChildElement("Six"), a, 5);
    EXPECT_EQ(std::vector<int>(a, a + 6), (std::vector<int>{1, 2, 3, 4, 5, -1}));
    XmlRes::getXMLintArray(d->FirstChildElement("Gap"), a, 5);
    EXPECT_EQ(std::vector<int>(a, a + 6), (std::vector<int>{1, 0, 0, 4, 5, -1}));

    int64_t l[3] = {9, 9, 9};
    XmlRes::getXMLlonglongArray(d->FirstChildElement("E"), l, 3);  // no text: untouched
    XmlRes::getXMLlonglongArray(nullptr, l, 3);
    EXPECT_EQ(l[0], 9);
    XmlRes::getXMLlonglongArray(d->FirstChildElement("Two"), l, 3);
    EXPECT_EQ(l[1], 4);
    EXPECT_EQ(l[2], 9);

    float f[2] = {0, 0};
    XmlRes::getXMLfloatArray(d->FirstChildElement("F"), f, 2);
    EXPECT_FLOAT_EQ(f[0], 0.5f);
    EXPECT_FLOAT_EQ(f[1], 100.0f);
}

TEST(XmlResSplit, Pieces) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a,b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a"}},
        {",a", {"", "a"}},
        {",", {""}},
        {"a, b", {"a", " b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.text, ','), c.pieces) << c.text;
    std::vector<std::string> out{"keep"};
    EXPECT_EQ(&split("x,y", ',', out), &out);
    EXPECT_EQ(out, (std::vector<std::string>{"keep", "x", "y"}));
}
