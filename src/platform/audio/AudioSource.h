#pragma once
// A sound source on a scene object: one clip of its own that play() (re)starts, and one-shots that
// overlap each other. The sound comes from the world's AudioSystem; in a world without one, starts
// are only written to the SoundLog.

#include <memory>
#include <string>

#include "platform/core/Component.h"

class AudioPlayer;
struct AudioClip;

class AudioSource : public Component {
public:
    // Designer values; scene files name them exactly like this. Changes reach playing sounds by the
    // next frame, or at once through play(), stop() and playOneShot().
    std::string clip;          ///< a sound of the library ("click", "music", ...); empty = none
    float volume = 1;          ///< linear, 0 to 1
    bool loop = false;         ///< the source's own clip starts over at its end
    bool mute = false;         ///< sounds go on silently
    bool playOnAwake = false;  ///< play() each time the source becomes active

    AudioSource();
    ~AudioSource() override;

    /// Starts `clip` from its beginning on the source's own voice (cutting what that voice played).
    void play();
    /// Stops the source's own voice and every one-shot it started.
    void stop();
    /// True while its own voice or any of its one-shots sounds.
    bool isPlaying() const;
    /// Plays the named sound once at volume × `volumeScale`, over whatever else the source plays.
    void playOneShot(const std::string& clipName, float volumeScale = 1);

    void onActivate() override;
    void onFrame(float dt) override;
    void onDeactivate() override;
    void onDestroy() override;

    /// For the scene loader: a clip name the library does not know is refused at load.
    bool validate(std::string& place, std::string& err) const;

private:
    AudioPlayer* player();
    std::shared_ptr<const AudioClip> resolve(const std::string& name, const char* field) const;
    bool canPlay(const char* what) const;
    void pushFields();

    std::unique_ptr<AudioPlayer> m_player;
};
