// The chat list's shape: 300 rows, each an icon, a name, a time stamp, a bubble picture and a
// rich-text body 340 wide. Measures building the rows (layout included) and one visit into a
// draw list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

const char* kLines[] = {
    "おはよう！今日は早起きしたんだ。",
    "ねえ、昨日の話の続きなんだけど、やっぱりあの店に行ってみたいな。週末は空いてる？",
    "了解です",
    "写真送るね。海がすごくきれいだったよ！次は一緒に行こう。",
    "Sorry, I was busy today. Let's talk tomorrow, okay?",
    "「また明日」って言ったのに、結局夜中まで話しちゃったね。",
};

Texture* picture(int w, int h) {
    static std::vector<RefPtr<Texture>> keep;
    Image* img = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->setPixel(x, y, Color4B(200, 220, 240, 255));
    Texture* t = Texture::create(img);
    keep.emplace_back(t);
    return t;
}

ui::ScrollView* buildList(Texture* icon, Texture* bubble) {
    ui::ScrollView* list = ui::ScrollView::create();
    list->setContentSize(Size(640, 800));
    list->setInnerContainerSize(Size(640, 300 * 120.0f));
    float y = 300 * 120.0f;
    for (int i = 0; i < 300; ++i) {
        Node* row = Node::create();
        row->setPosition(0, y);
        Sprite* face = Sprite::createWithTexture(icon);
        face->setPosition(50, -50);
        row->addChild(face);
        Label* name = Label::createWithTTF("キャラクター", "fonts/HiraPro W3.otf", 22);
        name->setPosition(150, -15);
        row->addChild(name);
        Label* time = Label::createWithTTF("12:34", "fonts/HiraPro W3.otf", 18);
        time->setPosition(560, -90);
        row->addChild(time);
        ui::RichText* body = ui::RichText::create();
        body->ignoreContentAdaptWithSize(false);
        body->setContentSize(Size(340, 0));
        body->pushBackElement(ui::RichElementText::create(1, Color3B(51, 51, 51), 255, kLines[i % 6], "", 27));
        body->formatText();
        NineSlice* frame = NineSlice::createWithTexture(bubble);
        frame->setPreferredSize(body->getContentSize() + Size(40, 30));
        frame->setPosition(330, -60);
        row->addChild(frame);
        body->setPosition(330, -60);
        row->addChild(body);
        list->addChild(row);
        y -= 120;
    }
    return list;
}

void BM_RebuildRows(benchmark::State& state) {
    Texture* icon = picture(80, 80);
    Texture* bubble = picture(60, 60);
    RefPtr<ui::ScrollView> warm(buildList(icon, bubble));  // fonts opened, widths cached
    for (auto _ : state) {
        RefPtr<ui::ScrollView> list(buildList(icon, bubble));
        benchmark::DoNotOptimize(list.get());
        list.reset();
        drainPool();
    }
    drainPool();
}
BENCHMARK(BM_RebuildRows)->Unit(benchmark::kMillisecond);

void BM_VisitRows(benchmark::State& state) {
    RefPtr<ui::ScrollView> list(buildList(picture(80, 80), picture(60, 60)));
    drainPool();
    DrawList drawList;
    for (auto _ : state) {
        drawList.clear();
        list->visit(drawList);
        benchmark::DoNotOptimize(drawList.size());
    }
    state.counters["commands"] = static_cast<double>(drawList.size());
}
BENCHMARK(BM_VisitRows)->Unit(benchmark::kMillisecond);

// The same list drawn by the software renderer into a 640x960 frame (text pixels made on the
// first run and reused after).
void BM_DrawRowsSoftware(benchmark::State& state) {
    RefPtr<ui::ScrollView> list(buildList(picture(80, 80), picture(60, 60)));
    drainPool();
    auto renderer = SdlRenderer::createOffscreen(640, 960);
    DrawList drawList;
    list->visit(drawList);
    renderer->execute(drawList);
    for (auto _ : state) {
        renderer->execute(drawList);
        renderer->present();
    }
}
BENCHMARK(BM_DrawRowsSoftware)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
