/*
 * Feeds JSON content to the loader and the parser beneath it, and checks both what gets built and
 * the exact words of a refusal. Most cases are tables of a text and the error it must give, run
 * through a helper that builds a throwaway scene and returns the message, with an empty string
 * meaning the text loaded. The fixture points the process-wide asset store at the test content and
 * puts the earlier root back afterwards, so tests can register templates or switch the root
 * freely. The parser tests need no world: they compare its values with the general JSON parser's.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/json_file.h"
#include "engine/data/loader.h"
#include "engine/services/log.h"
#include "engine/ui/sprite.h"
#include "support/recorder.h"

using testing_support::Recorder;

namespace {

// Assets and their root are process-wide while the world is a member, so each test gets a new
// world but has to hand the asset state back. The world is built before SetUp runs and destroyed
// after TearDown, as gtest does with fixture members.
struct Loader : ::testing::Test {
  void SetUp() override {
    testing_support::RegisterTestTypes();
    // Read before the root is changed below; taken later it would be the fixtures' own path, and
    // TearDown would restore nothing.
    _previousRoot = sb::Assets::ContentRoot();
    sb::Assets::Clear();
    sb::Assets::SetContentRoot(std::string(SKYBRAWL_TEST_FIXTURES) + "/content");
  }
  void TearDown() override {
    // Back to the game's own content for whatever runs next in this process.
    sb::Assets::Clear();
    // The root goes back first, because InitContent and the sprite atlas are then set up against
    // it.
    sb::Assets::SetContentRoot(_previousRoot);
    std::string error;
    sb::InitContent(error);
    sb::SpriteAtlas::Install();
  }
  // The content root in force before the test; TearDown needs it even when a test has moved the
  // root again, as the navigation check does.
  std::string _previousRoot;

  // Builds a scene from text; returns the error ("" on success).
  std::string Build(const std::string& text) {
    // Starts empty and is returned as it is, so "" stands for success; the bool from
    // BuildSceneJson is not looked at.
    std::string err;
    // A scene of its own, apart from the world's active one, which ends with this call. One case's
    // half-built objects can't be found by the next.
    sb::Scene scene(world, "t", -1);
    // The text is parsed here first and parse throws on malformed JSON, so a case must be valid
    // JSON with wrong content. The path is just the label that messages start with; no such file
    // is read.
    sb::ContentLoader::BuildSceneJson(nlohmann::json::parse(text), "scenes/bad.json", scene, err);
    return err;
  }
  // Build makes its scenes in this world, and the run-time tests use its active scene.
  sb::World world;
};

// Loads the fixtures' first scene and checks references, overrides and event bindings in it, then
// makes one more copy of the pair template by hand.
TEST_F(Loader, PrefabInstancesResolveTheirOwnReferencesAndTakeOverrides) {
  std::string initError;
  ASSERT_TRUE(sb::InitContent(initError)) << initError;
  // The builder is what lets LoadSceneNow turn an index into a scene, so it has to be installed
  // before the load two lines down.
  sb::InstallSceneBuilder(world);
  std::string err;
  ASSERT_TRUE(world.LoadSceneNow(0, &err)) << err;
  sb::Scene& s = world.ActiveScene();
  auto* leftRoot = s.Find("Left")->GetComponent<Recorder>();
  auto* leftChild = s.Find("Left/Child")->GetComponent<Recorder>();
  auto* rightChild = s.Find("Right/Child")->GetComponent<Recorder>();
  // The reference leads to the child under the same root. Both pairs hold a Child, so resolving by
  // bare name could land in the wrong one.
  EXPECT_EQ(leftRoot->_other.Get(), s.Find("Left/Child"));
  EXPECT_EQ(leftChild->_peer.Get(), leftRoot);
  // 7 here and 0 on the right-hand child: a value set for one instance must not show up in the
  // other.
  EXPECT_EQ(leftChild->_value, 7);
  EXPECT_EQ(rightChild->_value, 0);
  EXPECT_FLOAT_EQ(s.Find("Right/Child")->GetTransform().Position().x, 2.0f);
  EXPECT_FLOAT_EQ(s.Find("Right/Child")->GetTransform().Position().y, 1.0f);

  auto* button = s.Find("Button")->GetComponent<Recorder>();
  EXPECT_EQ(button->_other.Get(), s.Find("Right/Child"));
  // One Invoke without arguments must reach two listeners on different objects. The 5 the
  // right-hand child receives can't come from this call, so it has to come from the binding in the
  // scene data.
  button->Poked.Invoke();
  EXPECT_EQ(leftRoot->pokes, 1);
  EXPECT_EQ(rightChild->pokes, 1);
  EXPECT_EQ(rightChild->lastArg, 5);

  // The same template at run time.
  auto* prefab = sb::Assets::Load<sb::Prefab>("prefabs/pair.json");
  // ASSERT rather than EXPECT, since the pointer is dereferenced on the next line.
  ASSERT_NE(prefab, nullptr);
  // Quat takes w first, so (1, 0, 0, 0) is no rotation.
  sb::GameObject* copy = s.Instantiate(*prefab, sb::Vec3(0, 0, 5), sb::Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  // The copy's reference must lead to its own first child, not to Left/Child, which was made from
  // the scene's data earlier.
  EXPECT_EQ(copy->GetComponent<Recorder>()->_other.Get(), &copy->GetTransform().GetChild(0)->GetGameObject());
  EXPECT_TRUE(copy->GetComponent<Recorder>()->IsActiveAndEnabled());
}

// These messages are matched whole, so rewording one in the loader means changing it here too.
// Nested objects are named by their path from the root, as in 'Hub/Timer', and a listener by its
// index, as in 'Poked[0]'.
TEST_F(Loader, BadDataIsRefusedWithItsPlace) {
  struct Case {
    const char* text;
    const char* error;
  };
  // One mistake per text, so the message can't depend on which of several is found first. The
  // "overrides" key is refused here because its object names no prefab; on a prefab instance the
  // same key is accepted.
  const Case cases[] = {
      {R"({"type": "Scene", "objects": [{"name": "Hub", "children": [{"name": "Timer", "components": [
           {"type": "TestRecorder", "fields": {"_value": "big"}}]}]}]})",
       "scenes/bad.json: object 'Hub/Timer', component 'TestRecorder', field '_value': expected a whole number, "
       "found a string \"big\""},
      {R"({"type": "Scene", "objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
       "scenes/bad.json: object 'A', component 'NoSuchThing': unknown component type"},
      {R"({"type": "Scene", "objects": [{"name": "A", "components": [{"type": "TestRecorder", "fields": {"_nope": 1}}]}]})",
       "scenes/bad.json: object 'A', component 'TestRecorder', field '_nope': unknown field"},
      {R"({"type": "Scene", "objects": [{"name": "A", "components": [{"type": "TestRecorder", "fields": {"_other": {"ref": "Missing"}}}]}]})",
       "scenes/bad.json: object 'A', component 'TestRecorder', field '_other': reference 'Missing' names no object"},
      {R"({"type": "Scene", "objects": [{"name": "A", "layer": "Lava"}]})",
       "scenes/bad.json: object 'A': unknown layer \"Lava\" (layers are named in layers.json)"},
      {R"({"type": "Scene", "objects": [{"name": "A", "colour": 1}]})",
       "scenes/bad.json: object 'A': unknown key 'colour' in an object"},
      {R"({"type": "Scene", "objects": [{"name": "A", "overrides": []}]})",
       "scenes/bad.json: object 'A': unknown key 'overrides' in an object"},
      {R"({"type": "Scene", "objects": [{"name": "A", "components": [{"type": "TestRecorder", "on": true}]}]})",
       "scenes/bad.json: object 'A', component 'TestRecorder': unknown key 'on' in a component"},
      {R"({"type": "Scene", "objects": [{"name": "B", "components": [{"type": "TestRecorder", "fields": {"Poked": [{"target": "B", "method": "Explode"}]}}]}]})",
       "scenes/bad.json: object 'B', component 'TestRecorder', field 'Poked[0]': object 'B' has no component with a "
       "bindable method 'Explode'"},
      {R"({"type": "Scene", "objects": [{"prefab": "prefabs/none.json", "name": "X"}]})",
       "scenes/bad.json: object 'X': prefabs/none.json: cannot open the file"},
  };
  // Comparing a std::string with a const char* compares the characters. A text that loads after
  // all returns "" and fails against its message.
  for (const Case& c : cases) EXPECT_EQ(Build(c.text), c.error);
}

// Values a reader used to take on trust: wrong types in structural keys,
// numbers beyond their field's type or the world, over-long names. Each is
// refused with its place, never thrown, wrapped or stored as an infinity.
TEST_F(Loader, ValuesOutsideTheirTypeOrTheWorldAreRefused) {
  // The text is a std::string because the last case splices in a name built at run time.
  struct Case {
    std::string text;
    const char* error;  // a part of the message
  };
  // Well over the 256 characters a name may have, and over the 400 the whole message may have, so
  // echoing it in full would fail the length check below as well.
  const std::string longName(5000, 'n');
  // The numbers sit just where a careless conversion goes wrong. 4294967296 is 2^32 and would wrap
  // to 0 in 32 bits, a valid value and a valid-looking layer; 1e39 is beyond a float's largest
  // value of about 3.4e38 and would turn into infinity; -200000 fits a float but lies outside the
  // world's 100000.
  const Case cases[] = {
      {R"({"type": 7, "objects": []})", "scenes/bad.json: expected a scene"},
      {R"({"type": "Scene", "name": 3, "objects": []})", "expected \"name\": a string, found a number 3"},
      {R"({"type": "Scene", "objects": [{"name": "A", "components": [{"type": "TestRecorder", "fields": {"_value": 4294967296}}]}]})",
       "field '_value': expected a whole number from -2147483648 to 2147483647, found a number 4294967296"},
      {R"({"type": "Scene", "objects": [{"name": "A", "components": [{"type": "TestRecorder", "fields": {"_value": -1e300}}]}]})",
       "expected a whole number from -2147483648 to 2147483647"},
      {R"({"type": "Scene", "objects": [{"name": "A", "layer": 4294967296}]})", "object 'A': unknown layer 4294967296"},
      {R"({"type": "Scene", "objects": [{"name": "A", "transform": {"position": [1e39, 0, 0]}}]})",
       "field 'position': expected an array of 3 numbers"},
      {R"({"type": "Scene", "objects": [{"name": "A", "transform": {"position": [0, -200000, 0]}}]})",
       "field 'position': expected values within -100000 to 100000"},
      {R"({"type": "Scene", "objects": [{"name": "A", "transform": {"scale": 1e30}}]})", "field 'scale': expected values within"},
      {R"({"type": "Scene", "objects": [{"name": "A", "transform": {"rotation": {"quat": [0, 0, 0, 0]}}}]})",
       "expected a quaternion of non-zero, finite length"},
      {R"({"type": "Scene", "objects": [{"name": "B", "components": [{"type": "TestRecorder", "fields": {"Poked": [{"target": "B", "component": 1, "method": "Poke"}]}}]}]})",
       "field 'Poked[0]': expected \"component\": a type name, found a number 1"},
      {R"({"type": "Scene", "objects": [{"prefab": "prefabs/pair.json", "overrides": [{"path": 5}]}]})",
       "expected \"path\": a string, found a number 5"},
      {R"({"type": "Scene", "objects": [{"prefab": "prefabs/pair.json", "overrides": [{"component": "TestRecorder", "index": 1e20}]}]})",
       "expected \"index\": a whole number >= 0"},
      {R"({"type": "Scene", "objects": [{"prefab": "prefabs"}]})", "prefabs: not a file (a folder?)"},
      {R"({"type": "Scene", "objects": [{"name": "A", "components": [{"type": "TestRecorder", "fields": {"_other": {"ref": "A", "component": "TestRecorder"}}}]}]})",
       "component 'TestRecorder', field '_other': unknown key 'component' in a reference (it takes \"ref\" or \"asset\" alone)"},
      {R"({"type": "Scene", "objects": [{"name": "A", "components": [{"type": "TestRecorder", "fields": {"_other": {"ref": "A", "asset": "x.json"}}}]}]})",
       "field '_other': a reference takes \"ref\" or \"asset\", not both"},
      {R"({"type": "Scene", "objects": [{"name": ")" + longName + R"("}]})", "characters)' is longer than 256 characters"},
  };
  for (const Case& c : cases) {
    // A text that loads gives "", in which no part of a message can be found, so the search below
    // also catches a case that is wrongly accepted.
    const std::string error = Build(c.text);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // Names are echoed shortened.
    EXPECT_LT(error.size(), 400u) << error;
  }
}

// Goes straight to the parser, since these texts fail before there is a scene to speak of. The
// line and column count from 1 and are part of what is checked.
TEST_F(Loader, FilesBeyondTheLimitsAreRefusedWithTheirPlace) {
  struct Case {
    // A std::string keeps its length, so the cases with a NUL inside arrive whole; a const char*
    // would end at the NUL.
    std::string text;
    const char* error;
  };
  // Column 129 follows from the limit: the opening object is the first level and its first '['
  // stands at column 30, so columns 30 to 128 hold levels 2 to 100 and the next bracket is the
  // 101st. The two NUL texts give their length, 18 and 12, because the literal alone would be cut
  // at the NUL. 5u << 20 is the 5242880 bytes the last message names.
  const Case cases[] = {
      {std::string(R"({"type": "Scene", "objects": )") + std::string(10000, '[') + std::string(10000, ']') + "}",
       "bad.json: nests deeper than 100 arrays and objects at line 1, column 129"},
      {"{\"type\": \"Scene\",\n \"objects\": [,]}", "bad.json: not valid JSON at line 2, column 14"},
      {"{\"a\": 1,\n \"b\": [2, 1e999]}", "bad.json: not valid JSON at line 2, column 11 (number overflow"},
      {"{\"a\": \"1e400\", \"b\": -1e400}", "bad.json: not valid JSON at line 1, column 21 (number overflow"},
      // What follows a NUL is read, not dropped: neither valid JSON after it nor invalid.
      {std::string("{\"a\": 1}\n\0{\"b\": 2}", 18), "bad.json: not valid JSON at line 2, column 1 (a NUL byte)"},
      {std::string("{\"a\": \"x\0y\"}", 12), "bad.json: not valid JSON at line 1, column 9 (a NUL byte)"},
      {std::string(5u << 20, ' '), "bad.json: 5242880 bytes, more than a content file may hold"},
  };
  // The value and the message are new in each round, so an error left by one case can't satisfy
  // the next.
  for (const Case& c : cases) {
    nlohmann::json j;
    std::string error;
    EXPECT_FALSE(sb::ParseContentText(c.text, j, error, "bad.json"));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // Nesting up to the limit is fine.
  nlohmann::json j;
  // Exactly 100 levels, the last depth accepted; one more is the refusal tested above.
  std::string error;
  EXPECT_TRUE(sb::ParseContentText(std::string(100, '[') + std::string(100, ']'), j, error, "ok.json")) << error;
}

// The same value of the same kind all the way down (nlohmann's == takes 1
// and 1.0, or 1 and 1u, for equal).
bool SameJson(const nlohmann::json& a, const nlohmann::json& b) {
  // The type goes first because it tells signed, unsigned and floating numbers apart, which ==
  // would not. Equal sizes are what let the loops below walk both values in step without running
  // past the end of b.
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    // Objects keep their members sorted by key, so two equal objects give the same key at each
    // step whatever order the text had them in.
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
      if (ia.key() != ib.key() || !SameJson(ia.value(), ib.value())) return false;
    return true;
  }
  // Compared by position, as order counts in an array.
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!SameJson(a[i], b[i])) return false;
    return true;
  }
  // Compares the bits, so -0.0 and 0.0 differ, though == calls them equal; the first text below
  // holds both 0 and -0.0.
  if (a.is_number_float()) return std::memcmp(&a.get_ref<const double&>(), &b.get_ref<const double&>(), 8) == 0;
  // What is left is strings, booleans, null and whole numbers, already known to be of the same
  // type, so == is exact here.
  return a == b;
}

// Content text reads as the general JSON parser reads it: every shipped file,
// and text that takes each turn of the reading (escapes, every kind of number,
// what falls back to the general parser).
TEST(ContentText, ReadsAsTheGeneralParserReadsIt) {
  // The first two texts stand on both sides of a border: 18446744073709551615 and
  // -9223372036854775808 are the last whole numbers that fit 64 bits, and one step further the
  // general parser turns them into floating point. The duplicate key and the byte order mark are
  // here because a parser could reasonably treat either in more than one way.
  std::vector<std::string> texts = {
      R"({"a": [1, -1, 0, -0, 1.0, -0.0, 2.5e3, 1E-2, 18446744073709551615, -9223372036854775808]})",
      R"({"big": 18446744073709551616, "low": -9223372036854775809, "tiny": 1e-400})",
      R"({"s": "tab\there \"q\" \\ \/ \b\f\n\r", "u": "\u00e9\ud83d\ude00", "raw": "cafÃ©", "e": ""})",
      R"({"dup": 1, "dup": 2})",
      " \t\r\n[true, false, null, {}, [], [[]], {\"k\": {}}] \n",
      "\xef\xbb\xbf{\"bom\": 1}",
      "\"just a string\"",
      "7",
      "-12",
      "0.1",
      std::string(100, '[') + std::string(100, ']'),
  };
  namespace fs = std::filesystem;
  // Takes in subfolders too, so newly added content is covered without touching this test.
  for (const auto& e : fs::recursive_directory_iterator(SKYBRAWL_DEFAULT_CONTENT))
    if (e.path().extension() == ".json") {
      // Binary mode hands over the bytes as they are on disk, with no line ending translated.
      std::ifstream in(e.path(), std::ios::binary);
      texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  // Guards against a wrong or empty folder, with which the loop would pass on little. Eleven texts
  // are written out above, so more than 100 in all means at least 90 files were found.
  ASSERT_GT(texts.size(), 100u);
  for (const std::string& text : texts) {
    // Names the text when a check fails, cut to 80 characters because shipped files can be long.
    SCOPED_TRACE(text.substr(0, 80));
    nlohmann::json ours;
    std::string error;
    // Stops at the first refused text, as there is no value to compare then.
    ASSERT_TRUE(sb::ParseContentText(text, ours, error, "t.json")) << error;
    // parse would throw on text the general parser refuses, so each text in the list has to be
    // valid for it as well.
    EXPECT_TRUE(SameJson(ours, nlohmann::json::parse(text))) << ours.dump();
  }
  // Text the general parser refuses is refused with its message.
  for (const char* bad : {"[1,]", "{\"a\" 1}", "[01]", "[1.]", "[-]", "[.5]", "[+1]", "{\"a\": tru}", "[1] x", "",
                          "[\"\x01\"]", "[\"\\x\"]", "{\"a\": 1,}", "[1 2]", "[\"open"}) {
    SCOPED_TRACE(bad);
    nlohmann::json j;
    std::string error;
    EXPECT_FALSE(sb::ParseContentText(bad, j, error, "bad.json"));
    EXPECT_EQ(error.rfind("bad.json: not valid JSON at line 1, column ", 0), 0u) << error;
  }
}

// A required reference may stay empty in a template but not in what is finally built, so the check
// has to come after an instance's overrides. The cases try a field left out, a null, an empty list
// and a list with a null in it.
TEST_F(Loader, ARequiredReferenceLeftEmptyRefusesTheFile) {
  // The needy template leaves its references for each instance to fill.
  const std::string needy = R"({"name": "Needy", "components": [{"type": "TestNeedsTarget"}],
                                "children": [{"name": "Peer", "components": [{"type": "TestRecorder"}]}]})";
  // A fragment, not a whole JSON value: it is spliced in after the instance's "name" key. Its
  // references are paths from the scene's root, so they fit only an instance called Inst under
  // Root.
  const std::string filled = R"("overrides": [{"component": "TestNeedsTarget", "fields": {
                                  "_target": {"ref": "Root/Inst/Peer"}, "_peers": [{"ref": "Root/Inst/Peer"}]}}])";
  struct Case {
    std::string text;
    const char* error;
  };
  // A list reports under its field's name without an index, even when just its second entry is
  // null. The last two cases differ only in the overrides, which shows that it is the instance and
  // not the template that is judged.
  const Case cases[] = {
      {R"({"type": "Scene", "objects": [{"name": "Hub", "children": [{"name": "N", "components": [
           {"type": "TestNeedsTarget", "fields": {"_peers": [{"ref": "Hub/P"}]}}]},
           {"name": "P", "components": [{"type": "TestRecorder"}]}]}]})",
       "scenes/bad.json: object 'Hub/N', component 'TestNeedsTarget', field '_target': a required reference is "
       "left empty"},
      {R"({"type": "Scene", "objects": [{"name": "N", "components": [{"type": "TestRecorder"},
           {"type": "TestNeedsTarget", "fields": {"_target": null, "_peers": [{"ref": "N"}]}}]}]})",
       "scenes/bad.json: object 'N', component 'TestNeedsTarget', field '_target': a required reference is left empty"},
      {R"({"type": "Scene", "objects": [{"name": "N", "components": [
           {"type": "TestNeedsTarget", "fields": {"_target": {"ref": "N"}, "_peers": []}}]}]})",
       "scenes/bad.json: object 'N', component 'TestNeedsTarget', field '_peers': a required reference is left empty"},
      {R"({"type": "Scene", "objects": [{"name": "N", "components": [{"type": "TestRecorder"},
           {"type": "TestNeedsTarget", "fields": {"_target": {"ref": "N"}, "_peers": [{"ref": "N"}, null]}}]}]})",
       "scenes/bad.json: object 'N', component 'TestNeedsTarget', field '_peers': a required reference is left empty"},
      // Filled by the scene's own override: the file is whole, so it loads.
      {R"({"type": "Scene", "objects": [{"name": "Root", "children": [{"prefab": "prefabs/needy.json", "name": "Inst", )" +
           filled + "}]}]}",
       ""},
      {R"({"type": "Scene", "objects": [{"name": "Root", "children": [{"prefab": "prefabs/needy.json", "name": "Inst"}]}]})",
       "scenes/bad.json: object 'Root/Inst', component 'TestNeedsTarget', field '_target': a required reference is "
       "left empty"},
  };
  // The template is put together in memory, so the scenes below can name its path without a file
  // in the fixtures. It must be added before the loop runs.
  auto prefab = std::make_unique<sb::Prefab>();
  prefab->SetRoot(nlohmann::json::parse(needy));
  sb::Assets::Add("prefabs/needy.json", std::move(prefab));
  for (const Case& c : cases) EXPECT_EQ(Build(c.text), c.error) << c.text;

  // The template on its own, at run time: refused, nothing made.
  std::vector<std::string> errors;
  // Instantiate returns only a pointer, so its reason for refusing is read from the log.
  sb::Log::SetSink([&](bool isError, std::string_view line) {
    if (isError) errors.emplace_back(line);
  });
  EXPECT_EQ(world.ActiveScene().Instantiate(*sb::Assets::Load<sb::Prefab>("prefabs/needy.json")), nullptr);
  // The sink refers to the local vector above, so it has to be gone before that vector is.
  // Resetting it ahead of the ASSERT keeps that true when the test returns early.
  sb::Log::SetSink(nullptr);
  // This world has loaded nothing into its active scene, so a single root here would be a leftover
  // of the refused instance.
  EXPECT_TRUE(world.ActiveScene().Roots().empty());
  // Exactly one line for one refusal, and an ASSERT because the element is read next.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("object 'Needy', component 'TestNeedsTarget', field '_target'"), std::string::npos)
      << errors[0];
}

// A failed load must not cost the player the scene already running: the new one has to be built
// whole before it takes over.
TEST_F(Loader, ARefusedSceneLoadKeepsTheCurrentScene) {
  // Index 2 fails on an unknown key and any other index gives a scene with one object, so the same
  // builder serves the load that works and the one that doesn't.
  world.SetSceneBuilder([](sb::Scene& s, int index, std::string& err) {
    if (index == 2) return sb::ContentLoader::BuildSceneJson(nlohmann::json::parse(R"({"type": "Scene", "objects": [{"x": 1}]})"), "b.json", s, err);
    s.CreateUnbornObject("Good", nullptr, false);
    return true;
  });
  ASSERT_TRUE(world.LoadSceneNow(1));
  std::string err;
  EXPECT_FALSE(world.LoadSceneNow(2, &err));
  EXPECT_NE(err.find("b.json"), std::string::npos);
  // Good was made by the first load, so finding it proves the active scene is still that one.
  EXPECT_NE(world.ActiveScene().Find("Good"), nullptr);
}

// Tries the two ways out of the folder, climbing with ".." and naming an absolute path. Both must
// give null.
TEST_F(Loader, AssetPathsStayInsideTheContentFolder) {
  std::string err;
  EXPECT_EQ(sb::Assets::Load("../secret.json", &err), nullptr);
  EXPECT_NE(err.find("not a path inside the content folder"), std::string::npos);
  EXPECT_EQ(sb::Assets::Load("/etc/passwd", &err), nullptr);
}

}  // namespace

namespace {

// The refusal has to take back what was already made, in both forms of Instantiate: under a parent
// and at the scene's root.
TEST_F(Loader, ABadTemplateAtRunTimeLeavesNothingBehind) {
  auto prefab = std::make_unique<sb::Prefab>();
  // The order matters: Fine comes before Bad, so the root and a good child are already read when
  // the boolean in a whole-number field stops the build.
  prefab->SetRoot(nlohmann::json::parse(R"({"name": "Broken", "children": [
      {"name": "Fine"}, {"name": "Bad", "components": [{"type": "TestRecorder", "fields": {"_value": true}}]}]})"));
  auto& parent = world.ActiveScene().CreateObject("Parent");
  std::vector<std::string> errors;
  sb::Log::SetSink([&](bool isError, std::string_view line) {
    if (isError) errors.emplace_back(line);
  });
  EXPECT_EQ(world.ActiveScene().Instantiate(*prefab, &parent.GetTransform()), nullptr);
  EXPECT_EQ(world.ActiveScene().Instantiate(*prefab), nullptr);
  sb::Log::SetSink(nullptr);
  EXPECT_EQ(parent.GetTransform().ChildCount(), 0u);
  // The one root is Parent itself, so neither call left an object behind.
  EXPECT_EQ(world.ActiveScene().Roots().size(), 1u);
  // One error for each of the two calls.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("object 'Broken/Bad', component 'TestRecorder', field '_value'"), std::string::npos);
}

}  // namespace

namespace {

// What an object cannot hold, or holds without what its components rely on,
// refused with the file, the object and the component's type.
TEST_F(Loader, ComponentsTheirObjectCannotCarryAreRefusedWhereTheyAre) {
  // An empty error marks a text that must load. Those cases show where a rule ends, next to the
  // ones it refuses.
  struct Case {
    const char* text;
    const char* error;  // "" when the scene loads
  };
  // Where a rule depends on more than one component, the message names the one at which it broke,
  // such as the second of a pair. In the Platform case Floor's own scale is left at its default,
  // so the 0 it is refused for comes from its parent.
  const Case cases[] = {
      {R"({"type": "Scene", "objects": [{"name": "Sparks", "components": [{"type": "ParticleSystem"}, {"type": "ParticleSystem"}]}]})",
       "scenes/bad.json: object 'Sparks', component 'ParticleSystem': a second ParticleSystem on one object (it already "
       "has a ParticleSystem); an object holds at most one"},
      // One per type, not per kind: a muzzle's sight line and its flash share one.
      {R"({"type": "Scene", "objects": [{"name": "Muzzle", "components": [{"type": "LineRenderer"}, {"type": "ParticleSystem"}]}]})",
       ""},
      {R"({"type": "Scene", "objects": [{"name": "Body", "components": [{"type": "Rigidbody"}, {"type": "Rigidbody"}]}]})",
       "scenes/bad.json: object 'Body', component 'Rigidbody': a second Rigidbody on one object"},
      // A base that allows one counts its kinds together.
      {R"({"type": "Scene", "objects": [{"name": "E", "components": [{"type": "PunchEnemyAttacker"}, {"type": "SniperEnemyAttacker"}]}]})",
       "object 'E', component 'SniperEnemyAttacker': a second EnemyAttacker on one object (it already has a "
       "PunchEnemyAttacker, which is a EnemyAttacker)"},
      {R"({"type": "Scene", "objects": [{"name": "Arm", "components": [{"type": "CharacterJoint"}]}]})",
       "scenes/bad.json: object 'Arm', component 'CharacterJoint': needs a Rigidbody on its own object, and the object has none"},
      // The sibling may come after the component that needs it.
      {R"({"type": "Scene", "objects": [{"name": "Arm", "components": [{"type": "CharacterJoint"}, {"type": "Rigidbody"}]}]})",
       ""},
      {R"({"type": "Scene", "objects": [{"name": "Root", "children": [{"name": "Grunt", "components": [{"type": "NavAgent"}, {"type": "EnemyMover"}, {"type": "EnemyController"}]}]}]})",
       "object 'Root/Grunt', component 'EnemyController': needs a EnemyAbbilityTarget on its own object"},
      {R"({"type": "Scene", "objects": [{"name": "Rock", "components": [{"type": "MeshRenderer", "fields": {"_primitive": "Cubee"}}]}]})",
       "scenes/bad.json: object 'Rock', component 'MeshRenderer', field '_primitive': unknown primitive 'Cubee' (Box, Sphere"},
      {R"({"type": "Scene", "objects": [{"name": "Blob", "components": [{"type": "MeshRenderer"}, {"type": "PrimitiveMorph", "fields": {"_primitive": "Blob"}}]}]})",
       "component 'PrimitiveMorph', field '_primitive': unknown primitive 'Blob'"},
      {R"({"type": "Scene", "objects": [{"name": "Floor", "transform": {"scale": [-14, 1, 14]}, "components": [{"type": "BoxCollider"}]}]})",
       "scenes/bad.json: object 'Floor', component 'BoxCollider': a collider needs a scale above 0 on every axis; its "
       "object's scale comes to (-14, 1, 14)"},
      // The scale the collider comes to, its parents' included.
      {R"({"type": "Scene", "objects": [{"name": "Platform", "transform": {"scale": [1, 0, 1]}, "children": [{"name": "Floor", "components": [{"type": "BoxCollider"}]}]}]})",
       "object 'Platform/Floor', component 'BoxCollider': a collider needs a scale above 0 on every axis; its object's "
       "scale comes to (1, 0, 1)"},
      // A model shrunk to nothing to be shown later has no collider to care.
      {R"({"type": "Scene", "objects": [{"name": "Wings", "transform": {"scale": [0, 0, 0]}, "components": [{"type": "MeshRenderer", "fields": {"_primitive": "Box"}}]}]})",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string error = Build(c.text);
    // The empty case needs its own comparison: searching for "" succeeds in any string, so find
    // would accept a scene that failed to load.
    if (*c.error == '\0') EXPECT_EQ(error, "");
    else EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The content check bakes what a level's load would bake: a surface with no
// ground under it, or ground no one can stand on, refuses the scene.
TEST_F(Loader, TheCheckRefusesASceneWhoseNavigationCannotBeBaked) {
  // A writable array, because mkdtemp replaces the X's in place with the name it has chosen; a
  // string literal can't be passed.
  char pattern[] = "/tmp/skybrawl-navcheck-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  std::filesystem::create_directories(root + "/scenes");
  // From here paths are looked up in the temporary folder. TearDown puts back the root saved in
  // SetUp, so nothing needs undoing here.
  sb::Assets::SetContentRoot(root);
  struct Case {
    const char* floor;  // the surface's children
    const char* error;
  };
  // The floor is 1 high and centred at -0.5, so its top lies at y = 0, a 10 by 10 area with room
  // to stand on. The second case has no children and so no colliders, and the third has one that
  // can't be stood on.
  const Case cases[] = {
      {R"([{"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "fields": {"_size": [10, 1, 10]}}]}])",
       ""},
      {R"([])", "scenes/nav.json: NavSurface on 'Arena': nothing to bake (no enabled solid colliders on it or below it)"},
      // A pole: solid, but nowhere to stand once the agent's radius is kept from its edges.
      {R"([{"name": "Pole", "components": [{"type": "BoxCollider", "fields": {"_size": [0.3, 4, 0.3]}}]}])",
       "scenes/nav.json: NavSurface on 'Arena': the bake found no walkable area on its 1 colliders"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floor);
    // The stream is a temporary that closes at the end of this statement, so the text is fully on
    // disk before CheckFile opens it. Without trunc's clean start a shorter text could keep the
    // tail of a longer one.
    std::ofstream(root + "/scenes/nav.json", std::ios::trunc)
        << R"({"type": "Scene", "objects": [{"name": "Arena", "components": [{"type": "NavSurface"}], "children": )"
        << c.floor << "}]}";
    std::string error;
    const bool ok = sb::ContentLoader::CheckFile(world, "scenes/nav.json", error);
    if (*c.error == '\0') EXPECT_TRUE(ok) << error;
    else EXPECT_EQ(error, c.error);
    // The next round writes other text to the same path, so what was loaded for this one is
    // dropped first.
    sb::Assets::Clear();
  }
  std::filesystem::remove_all(root);
}

}  // namespace
