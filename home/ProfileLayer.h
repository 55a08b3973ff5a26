#pragma once
// The profile pages of the characters and of the player. One instance for the whole run,
// owned by LayerManager; it never enters the node tree itself: each opening builds the page
// under a fresh root node added to the parent it is handed, and the back button removes it.
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"

namespace engine {
class Label;
class LayerColor;
class Sprite;
class TouchListenerOneByOne;
namespace ui {
class PageView;
class ScrollView;
}  // namespace ui
}  // namespace engine
class GameDataManager;
class SmartButton;

class ProfileLayer : public engine::Layer, public engine::ui::EditBoxDelegate {
public:
    static ProfileLayer* create();
    // Null until the first page was opened.
    static ProfileLayer* getInstance() { return _instance; }

    ~ProfileLayer() override;

    // The picture of character `chara` (0-9), picture number `n`, or a lock picture while it
    // may not be shown. Reads no member: usable before any page was opened.
    static std::string getProfileSpriteString(int chara, int n);

    // isMine shows the player's own page (chara -1), else the page of character 0-9.
    void showProfile(engine::Node* parent, bool isMine, int chara);
    void setString();
    void seeProfile(int chara);
    void showMyProfile();
    // 0 closes the page, 2 closes the full picture, 3 removes the restart question.
    void closeBtnCallback(engine::Ref* sender, int code);
    void coverBtnCallback(engine::Ref*) {}

    // ---- page actions ----
    void helpBtnCallback(engine::Ref* sender, bool show);
    void showFullPic(const std::string& picture);
    void changeSpriteBtnCallback(engine::Ref* sender, SmartButton* thumbnail, int page);
    void tweetBtnCallback(engine::Ref* sender);
    // target: a character 0-9, or -1 for every character.
    void retryBtnCallback(engine::Ref* sender, int target);
    // Yes of the restart question: restarts the target's story and closes the page.
    void retry();

    // ---- the player's page ----
    void setIcon(SmartButton* button, int icon);
    void changeNameBtnCallback(engine::Ref* sender);
    void closeChangeNameNodeCallback(engine::Ref* sender);
    void confirmBtnCallback(engine::Ref* sender);

    // The name field only reports; the name is taken by the confirm button.
    void editBoxEditingDidBegin(engine::ui::EditBox* box) override;
    void editBoxEditingDidEnd(engine::ui::EditBox* box) override;
    void editBoxTextChanged(engine::ui::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::ui::EditBox* box) override;
    void editBoxEditingDidEndWithAction(engine::ui::EditBox* box, EditBoxEndAction action) override;

    // ---- state other screens and tests read ----
    int getCharacterIndex() const { return _characterIndex; }
    int getRetryTarget() const { return _retryTarget; }
    int getCurrentPage() const { return _currentPage; }
    int getIconInUse() const { return _iconInUse; }
    const std::string& getProfile2Text(int p) const { return _profile2Texts[p]; }
    engine::Node* getPageNode() const { return _pageNode.get(); }
    engine::ui::PageView* getPageView() const { return _pageView.get(); }
    engine::ui::ScrollView* getScrollView() const { return _scrollView.get(); }
    engine::ui::EditBox* getNameField() const { return _nameField.get(); }
    engine::Node* getChangeNameNode() const { return _changeNameNode.get(); }
    engine::Label* getNameWarningLabel() const { return _nameWarningLabel.get(); }
    engine::Label* getPlayerNameLabel() const { return _playerNameLabel.get(); }
    SmartButton* getFullPicture() const { return _fullPicture.get(); }
    SmartButton* getHelpCover() const { return _helpCover.get(); }
    // The text height below the picture area that the last character page measured.
    int getTextHeight() const { return _textHeight; }

    // A page is open; LayerManager refuses further openings meanwhile.
    bool _isOpen = false;
    engine::WeakRef<engine::Node> rootNode;

protected:
    ProfileLayer() = default;

    static constexpr int kCharacters = 10;
    static constexpr int kSideStories = 8;

    // The header bar with its title and back button, shared by both pages.
    float addHeader(const std::string& title, int z);
    engine::Label* makeLabel(const std::string& text, float size) const;

    std::string _nameTexts[kCharacters];
    int _retryTarget = -1;
    int _currentPage = 0;
    int _characterIndex = 0;
    engine::WeakRef<engine::ui::PageView> _pageView;
    GameDataManager* _gameData = nullptr;
    engine::WeakRef<engine::Node> _pageNode;
    engine::WeakRef<engine::Sprite> _avatarSprite;
    engine::WeakRef<engine::Sprite> _galleryFooter;
    engine::WeakRef<SmartButton> _shareButton;
    engine::WeakRef<engine::Label> _commentLabel;
    engine::WeakRef<engine::ui::ScrollView> _scrollView;
    engine::WeakRef<SmartButton> _helpCover;
    engine::WeakRef<engine::Sprite> _retryHelp, _changePictureHelp, _tweetHelp;
    std::string _commentTexts[kCharacters], _nickNameTexts[kCharacters], _ageTexts[kCharacters],
        _bloodTexts[kCharacters], _countryTexts[kCharacters], _marriageTexts[kCharacters], _jobTexts[kCharacters],
        _heightTexts[kCharacters], _weightTexts[kCharacters], _hobbyTexts[kCharacters], _incomeTexts[kCharacters],
        _starTexts[kCharacters];
    std::string _profile2Texts[kSideStories];
    engine::WeakRef<engine::Sprite> _headerSprite;
    std::string _fontPath;
    engine::WeakRef<SmartButton> _fullPicture;
    engine::WeakRef<engine::ui::EditBox> _nameField;
    engine::WeakRef<engine::Label> _playerNameLabel;
    engine::WeakRef<SmartButton> _changeNameButton;
    engine::WeakRef<engine::Label> _nameWarningLabel;
    engine::WeakRef<engine::Node> _changeNameNode;
    engine::WeakRef<engine::Label> _titleLabel;
    engine::WeakRef<SmartButton> _frameButton;
    int _iconInUse = 1;
    int _rowHeight = 100;
    engine::WeakRef<engine::LayerColor> _fullPictureBackdrop;
    engine::WeakRef<SmartButton> _fullPictureCover;
    std::string _languageFolder;
    int _textHeight = 0;

    static ProfileLayer* _instance;
};
