// Smart-text colour tags, rich text and labels over outside text: the tag parser, colouring
// by tag, line breaking and layout at a width from the input (fixed metrics, no display).
#include <string>

#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/ui/RichText.h"
#include "framework/SmartText.h"

// Each run builds the widgets afresh from one input: a width byte, a tag name up to the first
// newline, then the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::world();
    fuzz::Input in(data, size);
    // One byte gives a whole width from 0 to 255, so a zero or very narrow line is reached as well
    // as a wide one.
    const float width = static_cast<float>(in.byte());
    const std::string tagName = in.field('\n');
    const std::string text(in.rest());
    {
        SmartText* t = SmartText::create(text, "", 10);
        if (t) {
            t->setTextColor(tagName, engine::Color3B(255, 0, 0));
            t->setTextColor(engine::Color4B(0, 0, 255, 255));
            // Indices run past both ends on purpose: a length of 3 asks for -1 up to 4.
            for (int i = -1; i < t->getStringLength() + 2; ++i) (void)t->getLetter(i);
            t->setTextAreaSize(engine::Size(width, 0));
            // Putting the tag name in front of the text makes the label take new text after its
            // colours and width are set.
            t->setString(tagName + text);
        }
        engine::Label* l = engine::Label::createWithSystemFont(text, "", 10, engine::Size(width, 0));
        (void)l->getLineCount();
        for (int i = 0; i < 4 && i < l->getStringLength(); ++i) (void)l->getLetter(i);
        engine::ui::RichText* r = engine::ui::RichText::create();
        r->ignoreContentAdaptWithSize(false);
        r->setContentSize(engine::Size(width, 0));
        r->pushBackElement(engine::ui::RichElementText::create(1, engine::Color3B::WHITE, 255, tagName, "", 10));
        r->pushBackElement(engine::ui::RichElementText::create(2, engine::Color3B::WHITE, 255, text, "", 12,
                                                               engine::ui::RichElementText::OUTLINE_FLAG, "",
                                                               engine::Color3B::WHITE, 1));
        r->formatText();
    }
    // The block above has closed, so no local pointer to a widget is still in scope when the pool
    // is drained.
    engine::drainPool();
    return 0;
}
