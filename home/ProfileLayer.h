#pragma once
// The profile pages of the characters and of the player. One instance for the whole run,
// owned by LayerManager; the page's root node is added to the given parent when it opens.
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class ProfileLayer : public engine::Layer {
public:
    static ProfileLayer* create();
    static ProfileLayer* getInstance() { return _instance; }

    // The picture path of character `chara` (0-9), picture `n`.
    static std::string getProfileSpriteString(int chara, int n);

    // ownPage true shows the player's own page, false the page of the character.
    void showProfile(engine::Node* parent, bool ownPage, int chara);
    // Yes of the story-reset dialog: restarts the stored character's story and closes the page.
    void retry();
    void closeBtnCallback(engine::Ref* sender);

    // True while a profile page is shown.
    bool isOpen = false;

    engine::WeakRef<engine::Node> rootNode;

protected:
    ProfileLayer() = default;

    bool _ownPage = false;
    int _chara = 0;

    static ProfileLayer* _instance;
};
