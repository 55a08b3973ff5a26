#pragma once
// What the message engine needs of the screens and of the sound manager, kept behind one
// small interface so that the engine runs (and is tested) without any screen. The game core
// installs its implementation at start-up; until then a silent default is in place (no screen
// is showing, no sound plays, no video opens).
#include <string>

class StoryHooks {
public:
    virtual ~StoryHooks() = default;

    // Whether the video player / the story viewer is showing (no arrival sound then).
    virtual bool isVideoLayer() { return false; }
    virtual bool isGiftLayer() { return false; }

    // Plays a named sound effect once (the arrival sound "sfx_new_message").
    virtual void playSfx(const std::string& name) { (void)name; }

    // A chosen answer asks for the monologue video over the chat screen of `character`. The
    // implementation opens the video player (`LayerManager::showVideoLayer` with the
    // character, `item`, the chat screen's root node and `type`) only while the chat screen is
    // visible for that character and its root node is alive, and returns whether it did.
    // Otherwise (the automatic answer on another screen, a closed chat) it does nothing.
    virtual bool showVideoOverChat(int character, int item, int type) {
        (void)character;
        (void)item;
        (void)type;
        return false;
    }
};

// The installed hooks; never null (the silent default when none is installed).
StoryHooks& storyHooks();
// Installs `hooks` (the caller keeps ownership); nullptr restores the silent default.
void setStoryHooks(StoryHooks* hooks);
