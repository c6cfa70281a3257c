// The voices, the cap, the camera's pan and falloff, time-scale holds and
// the music's cross-fade, headless (no device) and on SDL's disk driver.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/graphics/camera.h"
#include "engine/time/time.h"
#include "engine/ui/screen.h"
#include "support/disk_audio.h"

namespace sb {
namespace {

// One simulated frame in seconds, so the frame counts below turn into time by dividing by 60: 30
// frames are half a second.
constexpr float kFrame = 1.0f / 60.0f;

// A clip of a plain tone, made in code.
std::unique_ptr<AudioClip> Tone(float seconds, float amplitude = 0.5f, float hz = 440) {
  // The sample count is seconds times this rate, cut to a whole number: half a second gives 11025
  // samples. The amplitude becomes the clip's peak, which the loudness sums further down rely on.
  const int rate = 22050;
  std::vector<float> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(6.2831853f * hz * i / rate);
  auto clip = std::make_unique<AudioClip>();
  clip->SetSamples(std::move(s), rate);
  return clip;
}

class AudioSystemTest : public ::testing::Test {
 protected:
  // Screen, time scale and mute are static and outlive a World, so they are put back before the
  // new scene is made. The camera is the point the sounds are heard from.
  void SetUp() override {
    Screen::Reset();
    Time::SetTimeScale(1);
    Audio::SetMuted(false);
    world.NewScene("audio");
    GameObject& eye = world.ActiveScene().CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    camera = eye.AddComponent<Camera>();
  }
  // Runs after a failed ASSERT too, so a test that stops while muted, paused or at volume zero
  // cannot silence the tests that follow it.
  void TearDown() override {
    Time::SetTimeScale(1);
    Audio::SetMuted(false);
    Audio::SetEffectsVolume(1);
    Audio::SetMusicVolume(1);
  }
  AudioSystem& Sys() { return world.GetSystem<AudioSystem>(); }
  // With the camera left where it was created, {0, 0, 5} is straight ahead and near enough to be
  // heard at full volume, so loudness there equals the volume passed in.
  AudioPlayParams At(Vec3 p, float volume = 1) {
    AudioPlayParams params;
    params.position = p;
    params.volume = volume;
    return params;
  }

  // n different sounds, so no two plays merge as one clip started twice would.
  void MakeClips(int n, float seconds = 0.5f, float amplitude = 0.5f) {
    // Clips differ in object and in pitch, 10 Hz apart from 220 Hz upward. Calling this again
    // appends to the clips already made.
    for (int i = 0; i < n; ++i) clips.push_back(Tone(seconds, amplitude, 220.0f + 10.0f * i));
  }
  // Wraps round when i passes the number of clips. MakeClips must have run first, since an empty
  // list would mean a remainder by zero.
  AudioClip& Clip(int i) { return *clips[static_cast<size_t>(i) % clips.size()]; }

  World world;
  Camera* camera = nullptr;
  std::unique_ptr<AudioClip> clip = Tone(0.5f);
  std::vector<std::unique_ptr<AudioClip>> clips;
};

// Walks a cap of four through each outcome: a newcomer refused for being too quiet, one that
// pushes out the quietest, one made quiet by distance, and a cap lowered while voices play.
TEST_F(AudioSystemTest, AFullCapKeepsTheLoudestAndDropsTheQuietestFirst) {
  MakeClips(8);
  Sys().SetVoiceCap(4);
  const float volumes[] = {0.5f, 0.2f, 0.9f, 0.4f};
  AudioVoice v[4];
  for (int i = 0; i < 4; ++i) v[i] = Sys().Play(Clip(i), At({0, 0, 5}, volumes[i]));
  // Quieter than all four: dropped, nothing cut.
  EXPECT_FALSE(Sys().Play(Clip(4), At({0, 0, 5}, 0.1f)));
  EXPECT_EQ(Sys().VoiceCount(), 4);
  // Louder than the quietest (0.2): takes its place.
  AudioVoice loud = Sys().Play(Clip(5), At({0, 0, 5}, 0.3f));
  ASSERT_TRUE(loud);
  EXPECT_FALSE(Sys().IsPlaying(v[1]));
  EXPECT_TRUE(Sys().IsPlaying(v[0]) && Sys().IsPlaying(v[2]) && Sys().IsPlaying(v[3]));
  // Distance counts: a loud voice far away is quiet.
  EXPECT_FALSE(Sys().Play(Clip(6), At({0, 0, 69}, 1.0f)));
  // Both refused plays and the voice that was cut count as dropped: the 0.1 play, v[1] at 0.2, and
  // the far one make three.
  EXPECT_EQ(Sys().DroppedCount(), 3);
  // Lowering the cap cuts the quietest that play.
  Sys().SetVoiceCap(2);
  // Before the cut 0.5, 0.9, 0.4 and 0.3 were playing, so a cap of two leaves 0.9 (v[2]) and 0.5
  // (v[0]).
  EXPECT_TRUE(Sys().IsPlaying(v[2]) && Sys().IsPlaying(v[0]));
  EXPECT_EQ(Sys().VoiceCount(), 2);
}

TEST_F(AudioSystemTest, FalloffAndPanFollowTheCameraAndTheObjectItFollows) {
  camera->GetTransform().SetPosition({0, 0, -10});
  AudioPlayParams p = At({0, 0, 0}, 0.8f);
  // Full volume up to 15 m, then a straight line down to silence at 35 m. At 25 m that is (35 -
  // 25) / (35 - 15) = 0.5, so 0.8 falls to 0.4 below.
  p.minDistance = 15, p.maxDistance = 35;
  p.loop = true;
  GameObject& mover = world.ActiveScene().CreateObject("Mover");
  p.follow = &mover.GetTransform();
  AudioVoice v = Sys().Play(*clip, p);
  world.Step(kFrame);
  EXPECT_FLOAT_EQ(Sys().Loudness(v), 0.8f);  // 10 m: inside the full-volume range
  EXPECT_FLOAT_EQ(Sys().Gains(v).x, Sys().Gains(v).y);
  mover.GetTransform().SetPosition({0, 0, 15});  // 25 m: half way to silence
  world.Step(kFrame);
  EXPECT_NEAR(Sys().Loudness(v), 0.4f, 1e-4f);
  // About 10.8 m from the camera, still inside the full-volume range, so the difference between
  // the ears comes from the pan alone. Gains holds left in x and right in y.
  mover.GetTransform().SetPosition({4, 0, 0});  // to the right of the screen
  world.Step(kFrame);
  EXPECT_GT(Sys().Gains(v).y, Sys().Gains(v).x);
  EXPECT_FLOAT_EQ(Sys().Gains(v).y, Sys().Loudness(v));  // the near ear keeps full level
  // The voice follows a Transform that now goes away. It must keep the last position, so the right
  // ear stays the louder one in the frames after.
  Destroy(&mover);
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_TRUE(Sys().IsPlaying(v)) << "stays where its object was last";
  EXPECT_GT(Sys().Gains(v).y, Sys().Gains(v).x);
  // Muting brings the gains to zero but leaves the voice running, so it can be heard again later
  // without being started anew.
  Audio::SetMuted(true);
  world.Step(kFrame);
  EXPECT_TRUE(Sys().IsPlaying(v));
  EXPECT_EQ(Sys().Gains(v), Vec2(0));
}

// Voices run on game time unless marked unscaled. The clips are 0.5 s long, and the three are
// different so that plays started together do not merge.
TEST_F(AudioSystemTest, OneShotsEndAfterTheirLengthOverPitchAndHoldAtTimeScaleZero) {
  AudioPlayParams slow = At({0, 0, 5});
  AudioPlayParams fast = slow;
  fast.pitch = 2;  // 0.25 s
  AudioPlayParams ui = slow;
  ui.unscaled = true;
  ui.spatial = false;
  MakeClips(3);
  AudioVoice a = Sys().Play(Clip(0), slow), b = Sys().Play(Clip(1), fast), c = Sys().Play(Clip(2), ui);
  world.StepFrames(12, kFrame);  // 0.2 s
  EXPECT_TRUE(Sys().IsPlaying(b));
  Time::SetTimeScale(0);
  // At scale zero the two world sounds stay 0.2 s in, while the unscaled one runs a full second
  // past that and ends.
  world.StepFrames(60, kFrame);  // a second of pause: the world's sounds hold, the UI's not
  EXPECT_TRUE(Sys().IsPlaying(a));
  EXPECT_TRUE(Sys().IsPlaying(b));
  EXPECT_FALSE(Sys().IsPlaying(c));
  Time::SetTimeScale(1);
  world.StepFrames(6, kFrame);  // past the fast one's last 0.05 s
  EXPECT_FALSE(Sys().IsPlaying(b));
  EXPECT_TRUE(Sys().IsPlaying(a));
  // Unpaused time is now 12 + 6 + 13 = 31 frames, about 0.52 s, just past the slow one's 0.5 s.
  world.StepFrames(13, kFrame);
  EXPECT_FALSE(Sys().IsPlaying(a));
}

TEST_F(AudioSystemTest, MusicCrossFadesAndReplayingTheSameTrackOnlySetsItsVolume) {
  auto other = Tone(2.0f);
  // The arguments are the track, its volume and the fade in seconds. A fade of zero takes effect
  // at once, without a frame in between.
  Sys().PlayMusic(*clip, 0.6f, 0);
  EXPECT_EQ(Sys().Music(), clip.get());
  EXPECT_FLOAT_EQ(Sys().MusicGain(), 0.6f);
  Sys().PlayMusic(*other, 0.4f, 1.0f);
  // Half of the one-second fade: the new track is at half of 0.4. Music() already names the
  // incoming track, and MusicGain() is that track's level, not the sum of both.
  world.StepFrames(30, kFrame);
  EXPECT_EQ(Sys().Music(), other.get());
  EXPECT_NEAR(Sys().MusicGain(), 0.2f, 0.01f);
  world.StepFrames(40, kFrame);
  EXPECT_FLOAT_EQ(Sys().MusicGain(), 0.4f);
  // Ten seconds on a two-second track, so it must have started over several times to be still
  // playing.
  world.StepFrames(600, kFrame);
  EXPECT_EQ(Sys().Music(), other.get()) << "music loops";
  // The same track slides from its present level: half way through the fade it is at 0.6, between
  // 0.4 and 0.8. A restart from silence would be at 0.4 here.
  Sys().PlayMusic(*other, 0.8f, 0.5f);
  world.StepFrames(15, kFrame);
  EXPECT_NEAR(Sys().MusicGain(), 0.6f, 0.02f);
  Sys().StopMusic(0.5f);
  // The track is forgotten as soon as the stop is asked for, while its sound still fades; the gain
  // is checked after 40 frames, past the 0.5 s fade.
  EXPECT_EQ(Sys().Music(), nullptr);
  world.StepFrames(40, kFrame);
  EXPECT_EQ(Sys().MusicGain(), 0.0f);
}

TEST_F(AudioSystemTest, ASourcePlaysOverlappingOneShotsOneLoopAndStopsTheLoopWithItsObject) {
  GameObject& go = world.ActiveScene().CreateObject("Source");
  auto* source = go.AddComponent<AudioSource>();
  source->SetClip(clip.get());
  source->SetPitchSpread(0.1f);
  source->Play();
  // A gap of 0.1 s keeps the second play from merging with the first, as the same clip started
  // twice at once would.
  world.StepFrames(6, kFrame);
  source->Play();
  EXPECT_EQ(source->Voices().size(), 2u) << "a repeat overlaps the one ringing";
  auto* loop = go.AddComponent<AudioSource>();
  loop->SetClip(clip.get());
  loop->SetLoop(true);
  // A looping source holds a single voice, so a second Play adds none, unlike the one-shots above.
  loop->Play();
  loop->Play();
  EXPECT_EQ(loop->Voices().size(), 1u);
  // Both sources sit on this object. Switching it off ends the loop, which would otherwise never
  // stop, and leaves the one-shots to finish.
  go.SetActive(false);
  EXPECT_FALSE(loop->IsPlaying());
  EXPECT_TRUE(source->IsPlaying()) << "one-shots ring out";
  // 40 frames are 0.67 s, enough for a 0.5 s clip slowed by a tenth (0.56 s) to end.
  world.StepFrames(40, kFrame);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSystemTest, TheSameClipStartedTwiceAtOnceIsOneVoiceAtTheLouderVolume) {
  AudioVoice a = Sys().Play(*clip, At({0, 0, 5}, 0.3f));
  AudioVoice b = Sys().Play(*clip, At({0, 0, 5}, 0.6f));
  // Equal slot and generation mean that the second call handed back the first voice, now raised to
  // 0.6, rather than a new one in its place.
  EXPECT_EQ(a.slot, b.slot);
  EXPECT_EQ(a.generation, b.generation);
  EXPECT_EQ(Sys().VoiceCount(), 1);
  EXPECT_FLOAT_EQ(Sys().Loudness(a), 0.6f);
  world.StepFrames(6, kFrame);  // 0.1 s later it is a second voice
  AudioVoice c = Sys().Play(*clip, At({0, 0, 5}, 0.3f));
  EXPECT_TRUE(Sys().IsPlaying(a) && Sys().IsPlaying(c));
  EXPECT_EQ(Sys().VoiceCount(), 2);
}

// The bus gain is one over the sum of clip peak times volume when that sum passes 1. Here it is 4
// x 0.5 + 0.5 x 0.4 = 2.2, and the drop applies at once, before any frame.
TEST_F(AudioSystemTest, LoudVoicesTogetherAreTurnedDownToFitAndComeBackUpAfter) {
  MakeClips(5, 0.2f, 0.5f);
  AudioPlayParams quiet = At({0, 0, 5}, 0.4f);
  quiet.loop = true;
  AudioVoice hum = Sys().Play(Clip(0), quiet);
  EXPECT_EQ(Sys().BusGain(), 1.0f);
  for (int i = 1; i < 5; ++i) Sys().Play(Clip(i), At({0, 0, 5}));  // 4 x 0.5 peak, plus the hum's 0.2
  EXPECT_NEAR(Sys().BusGain(), 1 / 2.2f, 1e-4f);
  EXPECT_NEAR(Sys().Gains(hum).x, 0.4f / 2.2f, 1e-4f);
  // 13 frames are 0.22 s, past the 0.2 s clips; the hum loops on, so its own gain shows the
  // recovery.
  world.StepFrames(13, kFrame);  // the loud ones are over
  EXPECT_LT(Sys().BusGain(), 1.0f) << "comes back gradually";
  world.StepFrames(15, kFrame);
  EXPECT_EQ(Sys().BusGain(), 1.0f);
  EXPECT_FLOAT_EQ(Sys().Gains(hum).x, 0.4f);
}

// Gameplay that depends on a seed must not change with the sounds played. The first value after
// seeding is noted, then the seed is set again and 200 pitches drawn before that value is read.
TEST_F(AudioSystemTest, TheSpreadNeverTouchesTheGamesRandomSequence) {
  Random::InitState(7);
  const float expected = Random::Value();
  Random::InitState(7);
  // Starting outside the possible range lets the first draw replace both.
  float lo = 2, hi = 0;
  for (int i = 0; i < 200; ++i) {
    const float p = Sys().SpreadPitch(0.08f);
    lo = std::min(lo, p), hi = std::max(hi, p);
  }
  EXPECT_EQ(Random::Value(), expected);
  EXPECT_GE(lo, 0.92f);
  EXPECT_LE(hi, 1.08f);
  // The bounds above would also hold for a pitch stuck at 1; these two demand that the draws
  // really spread to both sides.
  EXPECT_LT(lo, 0.95f);
  EXPECT_GT(hi, 1.05f);
}

// The content's plain mono 16-bit files are read by the clip itself; put
// a chunk before their data that it leaves to SDL, and SDL's reading of the
// same sound must come out sample for sample the same. A file cut short in
// its data still reads as SDL reads it.
TEST(AudioContent, TheShippedSoundsReadExactlyAsSdlReadsThem) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(Assets::ContentRoot()) / "sounds")) {
    if (entry.path().extension() != ".wav") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string plain((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(plain.size(), 44u);
    // The search starts after the 12 bytes of RIFF, size and WAVE that open the file.
    const size_t data = plain.find("data", 12);
    ASSERT_NE(data, std::string::npos) << entry.path();
    // A chunk is a four-letter name, a little-endian length and that many bytes: here 4 + 4 + 4 =
    // 12. The length is passed to the string because the zeros inside would end it early.
    const std::string chunk("junk\4\0\0\0abcd", 12);
    std::string padded = plain.substr(0, data) + chunk + plain.substr(data);
    // The size field at offset 4 counts what follows the first eight bytes, so it has to grow with
    // the inserted chunk.
    const uint32_t riff = static_cast<uint32_t>(padded.size() - 8);
    std::memcpy(padded.data() + 4, &riff, 4);  // little-endian, as the test machines are

    AudioClip ours, sdls;
    std::string error;
    ASSERT_TRUE(ours.LoadWav(plain.data(), plain.size(), error)) << entry.path() << ": " << error;
    ASSERT_TRUE(sdls.LoadWav(padded.data(), padded.size(), error)) << entry.path() << ": " << error;
    EXPECT_EQ(ours.SampleRate(), sdls.SampleRate()) << entry.path();
    EXPECT_EQ(ours.Peak(), sdls.Peak()) << entry.path();
    ASSERT_EQ(ours.Samples().size(), sdls.Samples().size()) << entry.path();
    EXPECT_EQ(std::memcmp(ours.Samples().data(), sdls.Samples().data(), ours.Samples().size() * sizeof(float)), 0)
        << entry.path();

    AudioClip cutOurs, cutSdls;
    std::string cutError, cutSdlError;
    // An odd number of bytes is taken off, so the cut falls inside a 16-bit sample. Both readers
    // must agree on whether that loads and on how many samples remain.
    const bool cutOk = cutOurs.LoadWav(plain.data(), plain.size() - 101, cutError);
    EXPECT_EQ(cutOk, cutSdls.LoadWav(padded.data(), padded.size() - 101, cutSdlError)) << entry.path();
    EXPECT_EQ(cutOurs.Samples().size(), cutSdls.Samples().size()) << entry.path();
    ++files;
  }
  // Without this, a folder with no WAV files in it would pass without comparing anything.
  EXPECT_GT(files, 10);
}

// A refusal has to lead the content's author to the mistake, so the messages are checked for the
// reason and, in a scene, for the object's name.
TEST(AudioContent, BadClipsAndSourcesAreRefusedWithTheirPlace) {
  AudioClip clip;
  std::string error;
  const char junk[] = "RIFF....not a wave";
  EXPECT_FALSE(clip.LoadWav(junk, sizeof junk, error));
  EXPECT_NE(error.find("not a WAV file"), std::string::npos) << error;

  struct Case {
    const char* fields;
    const char* message;
  } cases[] = {
      {R"({"_volume": 1.5})", "_volume must be within 0..1"},
      {R"({"_pitchSpread": -0.1})", "_pitchSpread must be within 0..0.5"},
      {R"({"_minDistance": 30, "_maxDistance": 20})", "below _maxDistance"},
      {R"({"_clip": {"asset": "sounds/no_such_sound.json"}})", "no_such_sound"},
  };
  // Each case wraps its fields in a scene with one object, Speaker, and gets a fresh World so that
  // nothing from a failed build carries over.
  for (const Case& c : cases) {
    World world;
    Scene& scene = world.NewScene("bad");
    const std::string text = std::string(R"({"type": "Scene", "objects": [{"name": "Speaker", "components": [)") +
                             R"({"type": "AudioSource", "fields": )" + c.fields + "}]}]}";
    std::string err;
    EXPECT_FALSE(ContentLoader::BuildSceneJson(nlohmann::json::parse(text), "bad.json", scene, err)) << c.fields;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_NE(err.find("Speaker"), std::string::npos) << err;
  }
}

// On SDL's disk driver: what the voices send is what comes out.
TEST_F(AudioSystemTest, TwoHundredPlaysAtOnceNeverSoundMoreThanTheCapAndTheLoudestSurvive) {
  audio_test::DiskAudio disk;
  std::string error;
  ASSERT_TRUE(disk.Open(&error)) << error;
  MakeClips(200, 0.3f, 0.02f);
  std::vector<AudioVoice> voices;
  std::vector<float> volumes;
  // 37 shares no factor with 200, so the remainders hit every value from 0 to 199 once: the
  // volumes are all different, from 0.2 to 0.996, and no tie blurs which ones should survive.
  for (int i = 0; i < 200; ++i) {
    // Loud and quiet shuffled, so the cap has to choose rather than keep the last.
    volumes.push_back(0.2f + 0.004f * static_cast<float>((i * 37) % 200));
    voices.push_back(Sys().Play(Clip(i), At({0, 0, 5}, volumes.back())));
  }
  EXPECT_EQ(Sys().VoiceCount(), Sys().VoiceCap());
  float quietestKept = 1, loudestLost = 0;
  // A voice still playing can lower the quietest kept, and one that was dropped can raise the
  // loudest lost. The cap chose rightly if the two ranges do not overlap.
  for (size_t i = 0; i < voices.size(); ++i)
    (Sys().IsPlaying(voices[i]) ? quietestKept = std::min(quietestKept, volumes[i])
                                : loudestLost = std::max(loudestLost, volumes[i]));
  EXPECT_GT(quietestKept, loudestLost);
  // Counted on the device as well as in the system, right after the plays and then after each
  // frame, so that a brief excess would show.
  int most = Audio::PlayingChannels();
  for (int frame = 0; frame < 24; ++frame) {
    disk.StepInTime(world);
    most = std::max(most, Audio::PlayingChannels());
  }
  EXPECT_GT(most, 0);
  EXPECT_LE(most, Sys().VoiceCap());
  EXPECT_EQ(Sys().VoiceCount(), 0) << "all 0.3 s long";
  const std::vector<float> out = disk.CloseAndRead();
  // Sixteen voices of 0.02 at most: never near clipping.
  EXPECT_GT(audio_test::PeakBetween(out, disk.Rate(), 0, 1e9), 0.01f);
  // The 16 is written out while the checks above ask VoiceCap(), so a change of the default cap
  // has to be carried here by hand.
  EXPECT_LE(audio_test::PeakBetween(out, disk.Rate(), 0, 1e9), 16 * 0.02f + 0.01f);
}

TEST_F(AudioSystemTest, TheSwitchOffSilencesTheDeviceAndOnBringsBackWhatStillPlays) {
  audio_test::DiskAudio disk;
  std::string error;
  ASSERT_TRUE(disk.Open(&error)) << error;
  AudioPlayParams hum = At({0, 0, 5}, 0.5f);
  hum.loop = true;
  // Muted before anything starts, so the voices begin in silence. The loop and the music are what
  // can still be playing after the 30 steps.
  Audio::SetMuted(true);
  MakeClips(2);
  Sys().Play(*clip, hum);
  Sys().PlayMusic(Clip(0), 0.5f, 0);
  Sys().Play(Clip(1), At({0, 0, 5}));
  for (int i = 0; i < 30; ++i) disk.StepInTime(world);
  // The device's position in samples at the switch; divided by the rate below, it splits the
  // recording into before and after.
  const uint64_t on = disk.Now();
  Audio::SetMuted(false);
  for (int i = 0; i < 30; ++i) disk.StepInTime(world);
  const std::vector<float> out = disk.CloseAndRead();
  const double onAt = static_cast<double>(on) / disk.Rate();
  EXPECT_EQ(audio_test::PeakBetween(out, disk.Rate(), 0, onAt), 0.0f);
  // The first 0.1 s is skipped to give the change time to reach the output. The hum and the music
  // each peak at 0.5 x 0.5 = 0.25, so either alone passes 0.2.
  EXPECT_GT(audio_test::PeakBetween(out, disk.Rate(), onAt + 0.1, onAt + 0.4), 0.2f);
}

TEST_F(AudioSystemTest, ThePlayersVolumesScaleEffectsAndMusicApartWithoutChangingWhichVoicesPlay) {
  AudioVoice v = Sys().Play(*clip, At({0, 0, 5}));
  world.Step(kFrame);
  const Vec2 full = Sys().Gains(v);
  const float loudness = Sys().Loudness(v);
  // With a gain of zero the halved values below would match without proving anything.
  ASSERT_GT(full.x, 0);
  Audio::SetEffectsVolume(0.5f);
  world.Step(kFrame);
  EXPECT_FLOAT_EQ(Sys().Gains(v).x, full.x * 0.5f);
  EXPECT_FLOAT_EQ(Sys().Gains(v).y, full.y * 0.5f);
  EXPECT_FLOAT_EQ(Sys().Loudness(v), loudness) << "the cap still ranks voices by their own volume";
  // Values outside 0..1 are clamped to the nearer end instead of being refused or stored as given.
  Audio::SetEffectsVolume(7);
  EXPECT_EQ(Audio::EffectsVolume(), 1.0f);
  Audio::SetMusicVolume(-1);
  EXPECT_EQ(Audio::MusicVolume(), 0.0f);
}

TEST_F(AudioSystemTest, MusicAtVolumeZeroIsSilentOnTheDeviceAndComesBackWhenRaised) {
  audio_test::DiskAudio disk;
  std::string error;
  ASSERT_TRUE(disk.Open(&error)) << error;
  // Two seconds long, well beyond the steps run below. Effects stay at zero to the end, so the
  // sound found after the raise can only be the music.
  MakeClips(1, 2.0f);
  Audio::SetEffectsVolume(0);
  Audio::SetMusicVolume(0);
  Sys().PlayMusic(Clip(0), 0.5f, 0);
  Sys().Play(*clip, At({0, 0, 5}));
  for (int i = 0; i < 30; ++i) disk.StepInTime(world);
  const uint64_t raised = disk.Now();
  Audio::SetMusicVolume(1);
  for (int i = 0; i < 30; ++i) disk.StepInTime(world);
  const std::vector<float> out = disk.CloseAndRead();
  const double raisedAt = static_cast<double>(raised) / disk.Rate();
  EXPECT_EQ(audio_test::PeakBetween(out, disk.Rate(), 0, raisedAt), 0.0f) << "neither the effect nor the music is heard";
  EXPECT_GT(audio_test::PeakBetween(out, disk.Rate(), raisedAt + 0.1, raisedAt + 0.4), 0.1f);
}

}  // namespace
}  // namespace sb
