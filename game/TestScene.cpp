/*
 * Plays one effect at the screen centre: entering the scene builds the manager and an emitter, an
 * action sequence starts the effect after one second and removes the emitter 1.5 seconds later,
 * and update advances the manager.
 */
#include "game/TestScene.h"

#include "engine/actions/Actions.h"
#include "game/Game.h"

TestScene* TestScene::create() {
    TestScene* s = new TestScene();
    return engine::autoreleasedOrNull(s, s->engine::Scene::init());
}

void TestScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
    // Held by a RefPtr member, since both the emitter set up here and the later update calls work
    // with it.
    _manager = engine::EffectManager::create(Game::SCREEN_SIZE);
    engine::EffectEmitter* emitter = engine::EffectEmitter::create(_manager.get());
    emitter->setPosition(Game::SCREEN_CENTER);
    emitter->setScale(20);
    addChild(emitter, 10000);
    emitter->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([emitter] {
                                                    emitter->setEffect("complete/unlock_effect/unlock_eff.efk", 1);
                                                    emitter->play();
                                                }),
                                                engine::DelayTime::create(1.5f), engine::RemoveSelf::create()));
    scheduleUpdate();
}

void TestScene::update(float dt) {
    if (_manager) _manager->update(dt);
}
