// The game's sounds as content binds them, in the real first level: what a
// hit, a death, the pause and the finish play, the sound switch, and a laser
// fight heard through SDL's disk driver.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/loader.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "engine/data/assets.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/combat/attacker.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/flow/time_scaler.h"
#include "game/player/player_controller.h"
#include "game/ui/sound_controller.h"
#include "support/disk_audio.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Punch : public game::Attacker {
 public:
  int Damage() const override { return 10; }
  void Attack(game::DamageReciever* r) override { if (r) r->TakeDamage(this); }
};

struct LevelSound : ::testing::Test {
  void SetUp() override {
    sb::Time::SetTimeScale(1);
    sb::Prefs::OpenInMemory();
    game::SoundController::LoadCurrentState();
    sb::InstallSceneBuilder(world);
  }
  void TearDown() override {
    sb::Time::SetTimeScale(1);
    sb::Audio::SetMuted(false);
    sb::Prefs::Close();
  }
  void Load() {
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(1, &error)) << error;
    world.Step(kFrame);
    puncher = world.ActiveScene().CreateObject("Test Punch").AddComponent<Punch>();
  }
  game::ReferencesHolder& Refs() { return *game::ReferencesHolder::Instance(); }
  game::PlayerController& Hero() { return *Refs().Player(); }
  sb::AudioSystem& Audio() { return world.GetSystem<sb::AudioSystem>(); }
  // The source at a path below an object.
  static sb::AudioSource* Source(sb::Component& on, const std::string& path) {
    sb::Transform* t = on.GetTransform().Find(path);
    return t ? t->GetGameObject().GetComponent<sb::AudioSource>() : nullptr;
  }

  sb::World world;
  Punch* puncher = nullptr;
};

TEST_F(LevelSound, HitsDeathsPauseAndTheFinishPlayWhatContentBindsToThem) {
  Load();
  ASSERT_NE(Audio().Music(), nullptr) << "the level's music";
  game::GameEventsHolder::Instance()->GameplayStartedRaise();

  Hero().DamageReciever()->TakeDamage(puncher);
  sb::AudioSource* hurt = Source(Hero(), "Sounds/Hurt");
  ASSERT_NE(hurt, nullptr);
  EXPECT_TRUE(hurt->IsPlaying());

  game::EnemyController& enemy = *Refs().Enemies().front();
  enemy.DamageReciever()->SetHealth(5);
  enemy.DamageReciever()->TakeDamage(puncher);
  EXPECT_TRUE(Source(enemy, "Sounds/Hit")->IsPlaying());
  sb::AudioSource* death = Source(enemy, "Sounds/Death");
  EXPECT_TRUE(death->IsPlaying());
  enemy.GetGameObject().SetActive(false);  // as its death effect does: the sound rings out
  EXPECT_TRUE(death->IsPlaying());

  // Paused, everything holds; resumed, it goes on.
  Refs().TimeScaler()->Pause();
  world.StepFrames(120, kFrame);
  EXPECT_TRUE(death->IsPlaying());
  EXPECT_NE(Audio().Music(), nullptr);
  Refs().TimeScaler()->Resume();
  world.StepFrames(60, kFrame);
  EXPECT_FALSE(death->IsPlaying());

  game::GameEventsHolder::Instance()->PlayerFinishedRaise();
  sb::GameObject* levelAudio = world.ActiveScene().Find("Level Audio");
  ASSERT_NE(levelAudio, nullptr);
  EXPECT_TRUE(Source(*levelAudio->GetComponent<sb::MusicTrack>(), "Win")->IsPlaying());
  EXPECT_EQ(Audio().Music(), nullptr) << "the music gives way to the stinger";
}

TEST_F(LevelSound, EachAbilitysStrikeIsHeard) {
  struct Case {
    const char* ability;
    const char* clip;
  } cases[] = {{"Lasers", "sounds/laser_strike.json"}, {"FistPunch", "sounds/fist_strike.json"},
               {"Wings", "sounds/wings_strike.json"}, {"Fireball", "sounds/fireball_strike.json"},
               {"Tentacles", "sounds/tentacles_strike.json"}};
  auto* catalogue = sb::Assets::Load<game::AbbilitiesCollectionSO>("data/abbilities.json");
  ASSERT_NE(catalogue, nullptr);
  for (const Case& c : cases) {
    bool picked = false;
    for (game::AbbilityInfo& info : catalogue->Abbilities())
      if (info.Name() == c.ability) catalogue->SetPickedAbbility(&info), picked = true;
    ASSERT_TRUE(picked) << c.ability;
    Load();
    game::GameEventsHolder::Instance()->GameplayStartedRaise();
    int heard = 0;
    game::EnemyController& enemy = *Refs().Enemies().front();
    for (int frame = 0; frame < 60 * 15 && heard == 0; ++frame) {
      // The fist reaches less far than a puncher stops: step up to one, as a player would.
      if (frame == 120) {
        const sb::Vec3 to = enemy.GetTransform().Position() - Hero().GetTransform().Position();
        Hero().GetTransform().SetPosition(Hero().GetTransform().Position() + to * 0.6f);
      }
      world.Step(kFrame);
      // The ability hangs below the hero, wherever its position puts it.
      for (sb::AudioSource* s : Hero().GetComponentsInChildren<sb::AudioSource>(true))
        if (s->Clip() && s->Clip()->Path() == c.clip && s->IsPlaying()) ++heard;
    }
    EXPECT_GT(heard, 0) << c.ability << ": " << c.clip;
  }
}

TEST_F(LevelSound, TheSwitchIsStoredAsSoundStateAndSilencesTheOutput) {
  EXPECT_TRUE(game::SoundController::IsEnabled());
  EXPECT_EQ(sb::Prefs::GetString(game::SoundController::kStateKey), "True");
  game::SoundController::Toggle();
  EXPECT_EQ(sb::Prefs::GetString(game::SoundController::kStateKey), "False");
  EXPECT_TRUE(sb::Audio::Muted());
  sb::Audio::SetMuted(false);  // as a fresh process starts
  game::SoundController::LoadCurrentState();
  EXPECT_TRUE(sb::Audio::Muted());
  sb::Prefs::SetString(game::SoundController::kStateKey, "loud");  // not a switch: back to on, stored so
  EXPECT_TRUE(game::SoundController::IsEnabled());
  EXPECT_EQ(sb::Prefs::GetString(game::SoundController::kStateKey), "True");
}

// The hero stands still on the first platform: the punchers run at him and
// the lasers cut them down. The output is heard on the disk driver with the
// music stopped, so what is left is the fight.
struct Fight {
  std::vector<float> out;
  std::vector<double> hits;  // seconds into the output where an enemy was hit
  int rate = 0;
  double startedAt = 0;
};

Fight HearFight(sb::World& world, bool soundOn, size_t hits, game::ReferencesHolder& (*refs)()) {
  Fight fight;
  audio_test::DiskAudio disk;
  std::string error;
  EXPECT_TRUE(disk.Open(&error)) << error;
  if (!soundOn) game::SoundController::Toggle();
  EXPECT_TRUE(world.LoadSceneNow(1, &error)) << error;
  world.GetSystem<sb::AudioSystem>().StopMusic(0);
  for (int i = 0; i < 20; ++i) disk.StepInTime(world);
  fight.rate = disk.Rate();
  for (auto& enemy : refs().Enemies())
    enemy->DamageReciever()->Damaged.Add(nullptr, [&](const game::DamageInfo&) {
      fight.hits.push_back(static_cast<double>(disk.Now()) / disk.Rate());
    });
  fight.startedAt = static_cast<double>(disk.Now()) / disk.Rate();
  game::GameEventsHolder::Instance()->GameplayStartedRaise();
  for (int frame = 0; frame < 60 * 8 && fight.hits.size() < hits; ++frame) disk.StepInTime(world);
  for (int frame = 0; frame < 20; ++frame) disk.StepInTime(world);
  fight.out = disk.CloseAndRead();
  return fight;
}

game::ReferencesHolder& TheRefs() { return *game::ReferencesHolder::Instance(); }

TEST_F(LevelSound, ALaserFightIsHeardWhereTheHitsAreAndNotAtAllWithTheSwitchOff) {
  const Fight on = HearFight(world, true, 3, &TheRefs);
  ASSERT_GE(on.hits.size(), 3u) << "the lasers struck";
  EXPECT_EQ(audio_test::PeakBetween(on.out, on.rate, 0, on.startedAt - 0.05), 0.0f) << "silent before the fight";
  // A hit sounds from the next mix buffer on.
  for (double t : on.hits) EXPECT_GT(audio_test::PeakBetween(on.out, on.rate, t, t + 0.1), 0.25f) << "hit at " << t;
  // Against the fight's floor (the lowest quarter of its 100 ms windows:
  // the beam's hum) every hit stands out.
  std::vector<float> windows;
  for (double t = on.startedAt; t + 0.1 < on.out.size() / double(on.rate); t += 0.1)
    windows.push_back(audio_test::PeakBetween(on.out, on.rate, t, t + 0.1));
  std::nth_element(windows.begin(), windows.begin() + windows.size() / 4, windows.end());
  const float floor = windows[windows.size() / 4];
  EXPECT_GT(floor, 0.0f) << "the hum";
  for (double t : on.hits) EXPECT_GT(audio_test::PeakBetween(on.out, on.rate, t, t + 0.1), 2 * floor) << "hit at " << t;

  sb::World quiet;
  sb::InstallSceneBuilder(quiet);
  const Fight off = HearFight(quiet, false, 1, &TheRefs);
  ASSERT_GE(off.hits.size(), 1u) << "the game plays the same without sound";
  EXPECT_GT(off.out.size(), static_cast<size_t>(off.rate));
  EXPECT_EQ(audio_test::PeakBetween(off.out, off.rate, 0, 1e9), 0.0f);
}

}  // namespace
