#pragma once
// AudioSystem: every voice and the music of one world, stepped after the
// late updates (so the camera has settled) and living as long as the world,
// so a sound started in one scene rings out in the next and the music
// cross-fades across scene loads.
//
// Voices
//   - At most VoiceCap() voices play at once. A play beyond the cap takes
//     the place of the quietest voice (volume times distance falloff, the
//     oldest among equals) if it is at least as loud, and is dropped if it
//     is quieter still.
//   - A spatial voice is heard from the main camera: full volume up to
//     minDistance, fading linearly to silence at maxDistance, panned toward
//     the side of the screen it is on. A voice may follow a transform while
//     that lives; it then stays where it was last.
//   - The same clip started again within kSameClipSeconds of a voice of it
//     (two punches landing in one frame) would only add loudness, and in
//     phase at that: the voice already playing takes the louder volume and
//     its handle is returned instead.
//   - Voices follow scaled time: while the time scale is 0 (the game's
//     pause) they hold, and go on when it is not; unscaled voices (UI)
//     play anyway. A one-shot ends after its clip's length over its pitch.
//   - The mix never clips: when the voices and the music together could
//     reach beyond full scale (their levels times their clips' peaks add up
//     past 1), all of them are turned down alike until they fit, and come
//     back up over a quarter of a second once there is room.
// Music
//   - One track at a time, looped, not counted against the cap. Playing
//     another cross-fades over the given seconds of unscaled time; playing
//     the one already on only sets its volume. Music holds while the time
//     scale is 0, like the voices.
//
// The bookkeeping is the same with and without a device (see Audio), so
// tests read voices, gains and music headless. Main thread only.

#include <array>
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/system.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace sb {

class World;
class AudioClip;

// A handle to one playing voice; goes stale when the voice ends.
struct AudioVoice {
  uint16_t slot = 0;
  uint16_t generation = 0;  // 0: no voice
  explicit operator bool() const { return generation != 0; }
};

struct AudioPlayParams {
  float volume = 1;       // 0..1
  float pitch = 1;        // playback speed, 0.5..2 (higher is faster and higher)
  bool loop = false;
  bool spatial = true;    // pan and falloff from the main camera
  Vec3 position{0};       // world position, when not following
  Transform* follow = nullptr;
  // Metres from the camera: the game's camera hangs some 30 m from the hero,
  // so what is on screen plays at full volume and a far platform fades.
  float minDistance = 32; // heard at full volume up to here
  float maxDistance = 70; // silent from here on
  bool unscaled = false;  // plays on at time scale 0
};

class AudioSystem : public System {
 public:
  static constexpr int kMaxVoices = 32;
  static constexpr int kDefaultVoiceCap = 16;
  static constexpr float kSameClipSeconds = 0.05f;

  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  // Starts a voice; an empty handle when the cap dropped it or the clip is empty.
  AudioVoice Play(AudioClip& clip, const AudioPlayParams& params);
  void Stop(AudioVoice voice);
  bool IsPlaying(AudioVoice voice) const;
  // The voice's volume after falloff (before the switch), 0 when not playing.
  float Loudness(AudioVoice voice) const;
  // Left and right gains last sent to the output, 0..1 (0 while muted).
  Vec2 Gains(AudioVoice voice) const;
  // The factor the mix is turned down by to stay below full scale, 0..1.
  float BusGain() const { return _bus; }
  void StopAll();
  // 1 plus or minus up to spread, from the audio's own generator: the
  // game's random sequence (damage rolls, seeds) is never disturbed by sound.
  float SpreadPitch(float spread);

  int VoiceCount() const;
  int VoiceCap() const { return _cap; }
  // 1..kMaxVoices.
  void SetVoiceCap(int cap);
  // Plays refused or voices cut off by the cap since the world began.
  int DroppedCount() const { return _dropped; }

  void PlayMusic(AudioClip& clip, float volume, float fadeSeconds);
  void StopMusic(float fadeSeconds);
  // The track playing or fading in; null when none.
  const AudioClip* Music() const;
  // The gain of that track now, 0..1.
  float MusicGain() const;

  void Run(Phase phase, float dt) override;

 private:
  struct Voice {
    Ref<AudioClip> clip;
    AudioPlayParams params;
    Ref<Transform> follow;
    double remaining = 0;  // seconds left; loops never run out
    double startedAt = 0;  // on the system's unscaled clock
    float loudness = 0;
    Vec2 gains{0};  // before the bus gain
    uint64_t order = 0;
    uint16_t generation = 0;
    bool active = false;
    bool held = false;
  };
  struct MusicVoice {
    Ref<AudioClip> clip;
    float gain = 0, target = 0, rate = 0;  // rate: gain per second toward target
    bool stopWhenSilent = false;
    bool active = false;
    bool held = false;
  };

  Voice* Find(AudioVoice voice);
  const Voice* Find(AudioVoice voice) const;
  int ChooseSlot(float loudness);
  void Release(int slot);
  // Loudness and gains from the camera's current pose.
  void Place(Voice& v) const;
  void StepVoices(float seconds, bool hold);
  void StepMusic(float seconds, bool hold);
  // Sets the bus gain for what sounds now (at once down, over seconds up)
  // and sends every gain to the output.
  void Balance(float seconds);
  void StartOnDevice(int slot);

  std::array<Voice, kMaxVoices> _voices{};
  std::array<MusicVoice, 2> _music{};
  int _current = 0;  // the music voice that plays or fades in
  int _cap = kDefaultVoiceCap;
  int _dropped = 0;
  uint64_t _order = 0;
  double _clock = 0;  // unscaled seconds the system has run
  float _bus = 1;
  uint64_t _random = 0x2545F4914F6CDD1Dull;
};

}  // namespace sb
