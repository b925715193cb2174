#pragma once
// The sign-in scene's intro: plays the intro video with the scene's music at the kept music
// volume, and after 10 s or on the skip button moves the video behind the sign-in panels,
// mutes its sound and starts the music (once). Also opens the maker's store pages.
#include "engine/audio/Sound.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/VideoPlayer.h"

#include <string>
#include <vector>

class SignInManager : public vl::Component {
public:
    static constexpr const char* AndroidDeveloperPage =
        "https://play.google.com/store/apps/developer?id=Quillmark";
    static constexpr const char* IosGamePage =
        "https://apps.apple.com/app/vorlane-car-driving-game/id0000000000";

    std::vector<vl::Ref<vl::Entity>> tutorialArrows;
    bool skip = false;
    vl::Ref<vl::Sound> initMusic;
    vl::Ref<vl::Entity> VideoArkayaGitsin;
    vl::Ref<vl::VideoPlayer> VP;
    vl::Ref<vl::Entity> IntroPanel;
    vl::Ref<vl::Entity> SkipButton;

    void Skip();
    void SetMusicVolume();
    void tutorialObjeAc(vl::Entity* o);
    void tutorialObjeYokEt(vl::Entity* o);
    void Magaza();
    void linkAc(const std::string& address);

protected:
    void onFirstFrame() override;

private:
    float MusicVolume();
};
