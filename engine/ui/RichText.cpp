#include "engine/ui/RichText.h"

#include <algorithm>
#include <cmath>

#include "engine/base/BoundedCache.h"
#include "engine/base/Text.h"
#include "engine/render/DrawList.h"
#include "engine/scene/ImageCache.h"
#include "engine/scene/LabelRaster.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/TextLayout.h"
#include "engine/scene/Texture.h"

namespace engine {
namespace ui {

// ---- elements ----

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                         const std::string& fontName, float fontSize, uint32_t flags,
                                         const std::string& url, const Color3B& outlineColor, int outlineSize,
                                         const Color3B& shadowColor, const Size& shadowOffset, int shadowBlurRadius,
                                         const Color3B& glowColor) {
    auto* e = new RichElementText();
    e->_tag = tag;
    e->_color = color;
    e->_opacity = opacity;
    e->_text = text;
    e->_fontName = fontName;
    e->_fontSize = fontSize;
    e->_flags = flags;
    e->_url = url;
    e->_outlineColor = outlineColor;
    e->_outlineSize = outlineSize;
    e->_shadowColor = shadowColor;
    e->_shadowOffset = shadowOffset;
    e->_shadowBlur = shadowBlurRadius;
    e->_glowColor = glowColor;
    e->autorelease();
    return e;
}

RichElementImage* RichElementImage::create(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath,
                                           const std::string&, Widget::TextureResType type) {
    Sprite* probe = type == Widget::TextureResType::PLIST ? Sprite::createWithSpriteFrameName(filePath)
                                                          : Sprite::create(filePath);
    if (!probe || !probe->getTexture()) return nullptr;
    auto* e = new RichElementImage();
    e->_tag = tag;
    e->_color = color;
    e->_opacity = opacity;
    e->_path = filePath;
    e->_texture = probe->getTexture();
    e->_rect = probe->getTextureRect();
    e->autorelease();
    return e;
}

RichElementNewLine* RichElementNewLine::create(int tag, const Color3B& color, uint8_t opacity) {
    auto* e = new RichElementNewLine();
    e->_tag = tag;
    e->_color = color;
    e->_opacity = opacity;
    e->autorelease();
    return e;
}

// ---- widget ----

RichText* RichText::create() {
    auto* r = new RichText();
    return autoreleasedOrNull(r, r->init());
}

bool RichText::init() {
    if (!Widget::init()) return false;
    return true;
}

void RichText::pushBackElement(RichElement* element) {
    if (!element) return;
    _elements.emplace_back(element);
    _dirty = true;
}

void RichText::insertElement(RichElement* element, int index) {
    if (!element) return;
    index = std::max(0, std::min(index, static_cast<int>(_elements.size())));
    _elements.insert(_elements.begin() + index, RefPtr<RichElement>(element));
    _dirty = true;
}

void RichText::removeElement(int index) {
    if (index < 0 || index >= static_cast<int>(_elements.size())) return;
    _elements.erase(_elements.begin() + index);
    _dirty = true;
}

void RichText::removeElement(RichElement* element) {
    for (size_t i = 0; i < _elements.size(); ++i)
        if (_elements[i].get() == element) {
            removeElement(static_cast<int>(i));
            return;
        }
}

void RichText::setVerticalSpace(float space) {
    _verticalSpace = space;
    _dirty = true;
}

namespace {
// Rich texts of the same elements at the same width flow the same way: the flowed lines are kept
// (fonts left out, they come from the elements) so that rebuilding a screen costs no new flow,
// and the texts that flow alike share them.
// Room for every text of a chat of several thousand rows: when one opening flows more texts
// than the cache holds, the least recently used order evicts each text before it comes round
// again, and nothing is reused at all.
constexpr size_t kFlowCacheCapacity = 16384;
using FlowCache = BoundedCache<std::shared_ptr<const RichText::Flow>>;
FlowCache& flowCache() {
    static auto* cache = new FlowCache(kFlowCacheCapacity);  // outlives every widget
    return *cache;
}
}  // namespace

void RichText::clearFlowCache() { flowCache().clear(); }

void RichText::formatText() {
    if (!_dirty) return;
    _dirty = false;
    _pixels.clear();
    const float wrap = (!_ignoreSize && _customSize.width > 0) ? _customSize.width : 0;
    // Everything the flow below reads: the width, the line gap and per element its kind, font,
    // text or picture size.
    _fonts.assign(_elements.size(), FontPtr());
    static std::string key;
    key.clear();
    appendKeyBytes(key, FontLibrary::instance().generation());
    appendKeyBytes(key, wrap);
    appendKeyBytes(key, _verticalSpace);
    for (size_t i = 0; i < _elements.size(); ++i) {
        RichElement* el = _elements[i].get();
        appendKeyBytes(key, el->getType());
        if (el->getType() == RichElement::Type::IMAGE) {
            auto* img = static_cast<RichElementImage*>(el);
            appendKeyBytes(key, img->_width > 0 ? static_cast<float>(img->_width) : img->_rect.size.width);
            appendKeyBytes(key, img->_height > 0 ? static_cast<float>(img->_height) : img->_rect.size.height);
        } else if (el->getType() == RichElement::Type::TEXT) {
            auto* te = static_cast<RichElementText*>(el);
            const bool bold = (te->_flags & RichElementText::BOLD_FLAG) != 0;
            _fonts[i] = FontLibrary::instance().font(te->_fontName, te->_fontSize, bold, 0);
            appendKeyBytes(key, _fonts[i]->id());
            appendKeyBytes(key, te->_text.size());
            key += te->_text;
        }
    }
    if (const std::shared_ptr<const Flow>* hit = flowCache().find(key)) {
        _flow = *hit;
    } else {
        auto flow = std::make_shared<Flow>();
        flowElements(wrap, *flow);
        _flow = flow;
        flowCache().put(key, _flow);
    }
    placeLaidOut(_flow->laidOut);
}

void RichText::placeLaidOut(const Size& laidOut) {
    _laidOut = laidOut;
    _customSize = _laidOut;
    Node::setContentSize(_laidOut);
    onSizeChanged();
}

void RichText::flowElements(float wrap, Flow& flow) const {
    constexpr float eps = 0.01f;

    std::vector<Line>& lines = flow.lines;
    lines.emplace_back();
    float x = 0;
    float lastHeight = 0, lastAscent = 0;
    Run run;
    bool runOpen = false;

    auto closeLine = [&]() {
        Line& l = lines.back();
        if (l.runs.empty()) {
            l.height = lastHeight;
            l.ascent = lastAscent;
        }
        l.width = 0;
        for (const Run& r : l.runs) l.width = std::max(l.width, r.x + r.width);
    };
    auto flush = [&]() {
        if (!runOpen) return;
        runOpen = false;
        // Trailing blanks take no room at the end of a run.
        std::string t = run.text;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        if (t.empty()) return;
        run.text = t;
        run.width = measureText(*_fonts[run.element], t);
        Line& l = lines.back();
        l.height = std::max(l.height, run.height);
        l.ascent = std::max(l.ascent, run.ascent);
        l.runs.push_back(std::move(run));
        run = Run();
    };
    auto newLine = [&]() {
        flush();
        closeLine();
        lines.emplace_back();
        x = 0;
    };

    for (size_t i = 0; i < _elements.size(); ++i) {
        RichElement* el = _elements[i].get();
        if (el->getType() == RichElement::Type::NEWLINE) {
            newLine();
            continue;
        }
        if (el->getType() == RichElement::Type::IMAGE) {
            flush();
            auto* img = static_cast<RichElementImage*>(el);
            const float w = img->_width > 0 ? static_cast<float>(img->_width) : img->_rect.size.width;
            const float h = img->_height > 0 ? static_cast<float>(img->_height) : img->_rect.size.height;
            if (wrap > 0 && x > 0 && x + w > wrap + eps) newLine();
            Run r;
            r.element = i;
            r.x = x;
            r.width = w;
            r.height = h;
            r.ascent = h;
            Line& l = lines.back();
            l.height = std::max(l.height, h);
            l.ascent = std::max(l.ascent, h);
            l.runs.push_back(std::move(r));
            lastHeight = h;
            lastAscent = h;
            x += w;
            continue;
        }
        auto* te = static_cast<RichElementText*>(el);
        const FontPtr& font = _fonts[i];
        const float spaceW = measureText(*font, " ");
        lastHeight = font->lineHeight();
        lastAscent = font->ascent();
        auto open = [&]() {
            if (runOpen) return;
            runOpen = true;
            run = Run();
            run.element = i;
            run.x = x;
            run.height = font->lineHeight();
            run.ascent = font->ascent();
        };
        const std::string& text = te->_text;
        for (const TextSegment& seg : breakSegments(text)) {
            std::string_view vis(text.data() + seg.begin, seg.visibleEnd - seg.begin);
            const float w = measureText(*font, vis);
            if (!vis.empty() && wrap > 0 && x > 0 && x + w > wrap + eps) newLine();
            if (!vis.empty() && wrap > 0 && x == 0 && w > wrap + eps) {
                // A word longer than the line breaks between characters.
                size_t pos = 0;
                char32_t cp;
                std::string piece;
                float acc = 0;
                while (pos < vis.size()) {
                    size_t at = pos;
                    nextCodePoint(vis, pos, cp);
                    std::string_view ch = vis.substr(at, pos - at);
                    const float cw = measureText(*font, ch);
                    if (!piece.empty() && acc + cw > wrap + eps) {
                        open();
                        run.text = piece;
                        newLine();
                        piece.clear();
                        acc = 0;
                    }
                    piece.append(ch);
                    acc += cw;
                }
                open();
                run.text = piece;
                x = acc;
            } else if (!vis.empty()) {
                open();
                run.text.append(vis);
                x += w;
            } else if (x == 0) {
                // blanks at the start of a line: kept only at the very start of the text
                if (lines.size() > 1 || !lines.back().runs.empty()) {
                    if (seg.hardBreak) newLine();
                    continue;
                }
            }
            if (seg.blanks > 0) {
                open();
                run.text.append(static_cast<size_t>(seg.blanks), ' ');
                x += spaceW * static_cast<float>(seg.blanks);
            }
            if (seg.hardBreak) newLine();
        }
        flush();
    }
    flush();
    closeLine();
    if (lines.size() == 1 && lines[0].runs.empty()) lines.clear();

    float y = 0, widest = 0;
    for (Line& l : lines) {
        l.top = y;
        y += l.height + _verticalSpace;
        widest = std::max(widest, l.width);
    }
    const float height = lines.empty() ? 0 : y - _verticalSpace;
    flow.laidOut = Size(wrap > 0 ? wrap : widest, height);
}

void RichText::visit(DrawList& list) {
    if (!_visible) return;
    formatText();
    Widget::visit(list);
}

void RichText::draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) {
    if (!_flow) return;
    const float boxTop = getContentSize().height;
    size_t runIndex = 0;
    for (const Line& line : _flow->lines) {
        const float lineTop = boxTop - line.top;
        for (const Run& r : line.runs) {
            const size_t ri = runIndex++;
            RichElement* el = _elements[r.element].get();
            const Color3B& ec = el->getColor();
            const uint8_t op = static_cast<uint8_t>(el->getOpacity() * displayedOpacity / 255);
            // Text pixels carry the element's colours; pictures take the element colour as a tint.
            const bool picture = el->getType() == RichElement::Type::IMAGE;
            const Color4B tint(static_cast<uint8_t>((picture ? ec.r : 255) * _color.r / 255),
                               static_cast<uint8_t>((picture ? ec.g : 255) * _color.g / 255),
                               static_cast<uint8_t>((picture ? ec.b : 255) * _color.b / 255), op);
            const float top = lineTop - (line.ascent - r.ascent);
            if (el->getType() == RichElement::Type::IMAGE) {
                auto* img = static_cast<RichElementImage*>(el);
                list.addTexturedQuad(transform, Rect(r.x, top - r.height, r.width, r.height), img->_texture.get(),
                                     img->_texture.get(), img->_rect, tint, this);
                continue;
            }
            auto* te = static_cast<RichElementText*>(el);
            const FontPtr& font = _fonts[r.element];
            if (_pixels.empty()) {
                size_t runs = 0;
                for (const Line& l : _flow->lines) runs += l.runs.size();
                _pixels.resize(runs);
            }
            RefPtr<TextPixels>& pixels = _pixels[ri];
            if (!pixels) {
                TextLayout one;
                TextLine tl;
                tl.begin = 0;
                tl.end = r.text.size();
                tl.width = r.width;
                one.lines.push_back(tl);
                one.width = r.width;
                one.lineHeight = font->lineHeight();
                one.height = one.lineHeight;
                TextRasterStyle style;
                style.color = SDL_Color{ec.r, ec.g, ec.b, 255};
                if (te->_flags & RichElementText::OUTLINE_FLAG) {
                    style.outline = std::max(1, te->_outlineSize);
                    style.outlineColor = SDL_Color{te->_outlineColor.r, te->_outlineColor.g, te->_outlineColor.b, 255};
                }
                if (te->_flags & RichElementText::SHADOW_FLAG) {
                    style.shadow = true;
                    style.shadowColor = SDL_Color{te->_shadowColor.r, te->_shadowColor.g, te->_shadowColor.b, 255};
                    style.shadowDx = te->_shadowOffset.width;
                    style.shadowDy = te->_shadowOffset.height;
                }
                pixels = TextPixels::create(r.text, std::move(one), font, style);
            }
            const TextRasterRect& rr = pixels->rect();
            const float o = static_cast<float>((te->_flags & RichElementText::OUTLINE_FLAG) ? std::max(1, te->_outlineSize) : 0);
            const float boxH = font->lineHeight() + 2 * o;
            DrawCommand cmd;
            cmd.type = DrawCommandType::TextQuad;
            DrawList::quadVertices(transform,
                                   Rect(r.x - o + rr.offsetX, top + o - boxH + rr.offsetY, static_cast<float>(rr.width),
                                        static_cast<float>(rr.height)),
                                   cmd.vertices);
            cmd.color = tint;
            cmd.source = pixels.get();
            cmd.keepAlive = pixels.get();
            cmd.node = this;
            cmd.nodeKind = typeName();
            list.add(std::move(cmd));
        }
    }
}

std::string RichText::describeText() const {
    std::string s;
    for (const auto& e : _elements) {
        if (e->getType() == RichElement::Type::TEXT) s += static_cast<RichElementText*>(e.get())->getText();
        if (e->getType() == RichElement::Type::NEWLINE) s += '\n';
    }
    return s;
}

void RichText::copySpecialProperties(Widget* from) {
    auto* r = static_cast<RichText*>(from);
    _elements = r->_elements;
    _verticalSpace = r->_verticalSpace;
    _dirty = true;
}

}  // namespace ui
}  // namespace engine
