#pragma once
// Audio: the sound output device, SDL's audio mixed by SDL_mixer. The game
// treats the device as a platform global, so access is static.
//
// Nothing opens it but the windowed app (and the tests that listen to what
// was mixed): headless runs never touch a sound card, and every voice and
// music track still runs its course in the AudioSystem, so a game plays the
// same with a device, without one, and with the switch off. SDL_mixer itself
// is loaded by the first Open, so a run that never opens the device never
// loads it; Open fails with the loader's reason where it is missing.
//
// The player's switch (SetMuted) silences every output at once without
// stopping anything, so a loop that was humming comes back when the switch
// is turned on again. The effects and music volumes (0..1, 1 by default)
// scale what each kind sends to the output on top of the voices' own
// volumes; neither changes which voices play. Main thread only.

#include <cstdint>
#include <string>

namespace sb {

struct AudioDeviceOptions {
  // SDL's driver name ("pulseaudio", "alsa", "disk", "dummy"); empty lets SDL choose.
  std::string driver;
  int rate = 44100;          // sample frames per second asked for
  int bufferFrames = 1024;   // frames per mix: about 23 ms at 44.1 kHz
};

class Audio {
 public:
  // SDL channels kept for the two music voices of a cross-fade; effects use the rest.
  static constexpr int kMusicChannels = 2;

  // Opens the device (closing one that is open). False with error set when
  // there is no device or SDL refuses it; the game then plays on silently.
  static bool Open(const AudioDeviceOptions& options = {}, std::string* error = nullptr);
  static void Close();
  static bool IsOpen();
  // Counts opens, so copies made for an earlier device are known to be stale.
  static uint64_t Generation();
  // The device's format once open: frames per second, interleaved channels
  // of signed 16-bit samples.
  static int Rate();
  static int Channels();
  // Sample frames the device has mixed since it opened (its output clock).
  static uint64_t FramesMixed();
  // SDL channels sounding now, music included; 0 without a device.
  static int PlayingChannels();

  static void SetMuted(bool muted);
  static bool Muted();
  // Clamped to 0..1.
  static void SetEffectsVolume(float volume);
  static float EffectsVolume();
  static void SetMusicVolume(float volume);
  static float MusicVolume();
  // What the mix multiplies an effect voice's or the music's gains by: the
  // volume, or 0 while muted.
  static float EffectsGain() { return Muted() ? 0.0f : EffectsVolume(); }
  static float MusicGain() { return Muted() ? 0.0f : MusicVolume(); }
};

}  // namespace sb
