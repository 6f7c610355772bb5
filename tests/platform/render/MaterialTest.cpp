// Materials as the game uses them: shared by name across renderers, copied per renderer on
// request, overridden per renderer by property blocks, keywords, and the library file.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/capture/Png.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneFile.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Traces material values from JSON text through the engine's MaterialLibrary and a loaded scene to
// the colour, vector, float or texture a renderer slot resolves to. The scene tests share a
// fixture that writes a library file into a temporary asset folder and then loads a small scene
// whose components refer to materials by name. The remaining tests build their own Engine or a
// bare Material and feed it text or calls directly. Where bad input is expected, a LogCapture is
// created before the load, so that the messages can be counted and matched afterwards.
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Several assertions below depend on these values: the 0.9 grey of Chrome, the 0.6 glossiness, the
// _NORMALMAP keyword that an instance must inherit, and the white and black corners of Stripes.
// Change them together.
constexpr const char* kLibrary = R"({
  "textures": {
    "Stripes": { "generate": "checker", "colors": [[1, 1, 1, 1], [0, 0, 0, 1]], "size": [8, 8], "cells": 2 }
  },
  "materials": {
    "TruckPaint": { "shader": "Standard", "color": [0.8, 0.1, 0.1, 1], "mainTexture": "Stripes",
                    "floats": { "_Glossiness": 0.6 }, "keywords": ["_NORMALMAP"] },
    "Chrome": { "color": [0.9, 0.9, 0.9, 1] },
    "DaySky": { "shader": "Skybox/Procedural", "colors": { "_Tint": [0.5, 0.6, 0.9, 1] } }
  }
})";

// Two trucks painted with the shared paint, one bumper in chrome; the cab has two slots.
constexpr const char* kScene = R"({ "name": "Yard", "objects": [
  { "name": "Truck A", "components": [
      { "type": "MeshFilter", "fields": { "primitive": "Box", "size": [2, 1, 4] } },
      { "type": "MeshRenderer", "fields": { "materials": ["TruckPaint", "Chrome"] } } ] },
  { "name": "Truck B", "components": [
      { "type": "MeshRenderer", "fields": { "materials": ["TruckPaint"] } } ] },
  { "name": "Bumper", "components": [
      { "type": "MeshRenderer", "fields": { "materials": ["Chrome"] } } ] },
  { "name": "Sky", "components": [
      { "type": "SceneRenderSettings", "fields": { "skybox": "DaySky", "ambientMode": "Trilight", "fog": true } } ] }
]})";

// An engine whose asset folder holds the library file, and the yard scene.
class MaterialScene : public testing::Test {
protected:
    // The order matters: component types must be known before the scene names them, and the
    // library file must be on disk before anything looks up a material. A failed ASSERT here makes
    // GoogleTest skip the test body, so tests may assume the scene is loaded.
    void SetUp() override {
        registerRenderTypes();
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before the scene load starts.
        std::ofstream(assets.path() / MaterialLibrary::kDefaultFile) << kLibrary;
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, kScene, error)) << error;
    }
    // Static because it runs while the fixture's members are still being initialised; it depends
    // only on the directory passed in.
    static EngineConfig config(const test::TempDir& dir) {
        EngineConfig cfg = test::headlessConfig();
        cfg.assetDir = dir.path();
        return cfg;
    }
    MeshRenderer& renderer(const char* name) { return test::require<MeshRenderer>(engine, name); }
    MaterialLibrary& library() { return engine.system<MaterialLibrary>(); }

    // Must stay declared before engine: members are initialised in declaration order and
    // config(assets) reads this path. Destruction runs in reverse, so the engine is gone before
    // its asset folder object is.
    test::TempDir assets;
    Engine engine{config(assets)};
};

TEST_F(MaterialScene, SharedMaterialChangeShowsOnEveryRendererUsingIt) {
    ASSERT_NE(library().find("TruckPaint"), nullptr) << "the library file loads on first use";
    // Compares addresses, so two equal copies would fail; both trucks must point at one object.
    EXPECT_EQ(renderer("Truck A").sharedMaterial(0), renderer("Truck B").sharedMaterial(0));

    // The change is made after the scene has loaded and nothing is told about it, so the renderers
    // must read the material when asked and not keep values from load time.
    library().find("TruckPaint")->setColor(kBlue);
    EXPECT_EQ(renderer("Truck A").resolvedColor(0, "_Color"), kBlue);
    EXPECT_EQ(renderer("Truck B").resolvedColor(0, "_Color"), kBlue);
    EXPECT_EQ(renderer("Truck A").resolvedColor(1, "_Color"), (Color{0.9f, 0.9f, 0.9f, 1}));
    EXPECT_EQ(renderer("Bumper").resolvedColor(0, "_Color"), (Color{0.9f, 0.9f, 0.9f, 1}));

    // The texture the file named is the library's, with the pixels it generated.
    const auto tex = renderer("Truck B").resolvedTexture(0, "_MainTex");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex, library().findTexture("Stripes"));
    ASSERT_NE(tex->pixels(), nullptr);
    EXPECT_EQ(tex->pixels()->getPixel(0, 0), Color::white());
    EXPECT_EQ(tex->pixels()->getPixel(7, 0), Color::black());
}

// A value is looked up per property in three layers: the slot's own block, then the renderer-wide
// block, then the material. On slot 0 of Truck A, _Color stays red from the slot block even when
// the whole renderer is given green, while _Glossiness goes from the material's 0.6 to the
// renderer-wide 0.1.
TEST_F(MaterialScene, PropertyBlocksOverrideOneRendererOnly) {
    MeshRenderer& a = renderer("Truck A");
    MeshRenderer& b = renderer("Truck B");
    Material& paint = *library().find("TruckPaint");
    const Color paintColor = paint.color();
    const uint64_t paintVersion = paint.version();

    // Scrolling lights: read the slot's block, change the offset, write it back.
    MaterialPropertyBlock block;
    // A slot without a block yields an empty one, so the same read, change and write sequence
    // works the first time as well as later.
    a.getPropertyBlock(block, 0);
    EXPECT_TRUE(block.isEmpty());
    block.setColor("_Color", kRed);
    // The vector holds scale in x and y and offset in z and w, so this keeps the scale at 1 and
    // shifts the texture by a quarter along x.
    block.setVector("_MainTex_ST", {1, 1, 0.25f, 0});
    a.setPropertyBlock(block, 0);

    EXPECT_EQ(a.resolvedColor(0, "_Color"), kRed);
    EXPECT_EQ(a.resolvedVector(0, "_MainTex_ST"), Vec4(1, 1, 0.25f, 0));
    EXPECT_EQ(b.resolvedColor(0, "_Color"), paintColor);
    EXPECT_EQ(paint.color(), paintColor);
    EXPECT_EQ(paint.version(), paintVersion) << "a block never touches the material";
    // Values the block does not set still come from the material.
    EXPECT_FLOAT_EQ(a.resolvedFloat(0, "_Glossiness"), 0.6f);

    // A renderer-wide block reaches every slot, under the slot's own block.
    MaterialPropertyBlock all;
    all.setColor("_Color", kGreen);
    all.setFloat("_Glossiness", 0.1f);
    a.setPropertyBlock(all);
    EXPECT_EQ(a.resolvedColor(0, "_Color"), kRed);
    EXPECT_EQ(a.resolvedColor(1, "_Color"), kGreen);
    // The slot block is still in place but sets no _Glossiness, so layers are merged property by
    // property; one block does not hide the next as a whole.
    EXPECT_FLOAT_EQ(a.resolvedFloat(0, "_Glossiness"), 0.1f);

    // Writing an empty block removes the override.
    a.setPropertyBlock(MaterialPropertyBlock(), 0);
    EXPECT_FALSE(a.hasPropertyBlock(0));
    // With the slot's red gone, the renderer-wide green shows, not the paint's own colour:
    // clearing one slot leaves the wider block alone.
    EXPECT_EQ(a.resolvedColor(0, "_Color"), kGreen);
}

TEST_F(MaterialScene, InstanceIsThisRenderersOwnCopy) {
    MeshRenderer& a = renderer("Truck A");
    MeshRenderer& b = renderer("Truck B");
    Material& paint = *library().find("TruckPaint");

    // The first call copies the shared material into this slot and later calls return that copy,
    // so even a caller that only reads detaches the slot from the shared material. Use
    // sharedMaterial to look without copying.
    Material* own = a.material(0);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &paint);
    EXPECT_EQ(own->name(), "TruckPaint (Instance)");
    EXPECT_TRUE(own->isKeywordEnabled("_NORMALMAP")) << "the copy starts with everything the shared one had";
    EXPECT_EQ(a.material(0), own) << "asking again gives the same copy";

    // The next checks cover both directions: edits to the copy must not reach the paint or Truck
    // B, and later edits to the paint must not reach the copy.
    own->setShader("Legacy Shaders/Self-Illumin/Diffuse");
    own->setColor(kGreen);
    EXPECT_EQ(paint.shader(), "Standard");
    EXPECT_EQ(b.sharedMaterial(0), &paint);
    EXPECT_NE(b.resolvedColor(0, "_Color"), kGreen);

    paint.setColor(kBlue);
    EXPECT_EQ(a.resolvedColor(0, "_Color"), kGreen) << "the copy no longer follows the shared material";
    EXPECT_EQ(a.sharedMaterial(1), library().find("Chrome").get()) << "other slots stay shared";

    // Putting a shared material back into the slot and asking again makes a fresh copy.
    a.setSharedMaterial(0, library().find("TruckPaint"));
    Material* again = a.material(0);
    EXPECT_NE(again, own);
    // Blue is the paint's current colour, set above after the first copy was made. Green here
    // would mean that the old copy's edits had survived the reset.
    EXPECT_EQ(again->color(), kBlue);
}

// Scene fields given as text end up as typed settings: the skybox name becomes the library's own
// material object and "Trilight" becomes the enum value.
TEST_F(MaterialScene, SceneSetsSkyAmbientAndFog) {
    const RenderSettings& rs = engine.system<RenderSettings>();
    EXPECT_EQ(rs.skybox, library().find("DaySky"));
    EXPECT_EQ(rs.ambientMode, AmbientMode::Trilight);
    EXPECT_TRUE(rs.fog);
}

// Two renderers name the same unknown material. Both get one white placeholder object instead of
// null, and because the second lookup reuses it, the name is logged once.
TEST(MaterialNames, UnknownNameGetsOnePlaceholderAndOneLogLine) {
    registerRenderTypes();
    Engine engine(test::headlessConfig());
    LogCapture log;
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, R"({ "name": "S", "objects": [
        { "name": "A", "components": [ { "type": "MeshRenderer", "fields": { "materials": ["NoSuchPaint"] } } ] },
        { "name": "B", "components": [ { "type": "MeshRenderer", "fields": { "materials": ["NoSuchPaint", null] } } ] } ]})",
                              error))
        << error;
    Material* a = test::require<MeshRenderer>(engine, "A").sharedMaterial(0);
    Material* b = test::require<MeshRenderer>(engine, "B").sharedMaterial(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->color(), Color::white());
    EXPECT_EQ(log.count("NoSuchPaint"), 1);
    // An explicit null in the list keeps its slot and leaves it empty; only an unknown name is
    // given the placeholder.
    EXPECT_EQ(test::require<MeshRenderer>(engine, "B").sharedMaterial(1), nullptr);
}

// A game component that names a material and textures, as the customization menus do.
class Painter : public Component {
public:
    // The reference types are filled from names in the scene and turned into objects by
    // get(engine), so they need the engine whose library holds the name.
    MaterialRef bodyMaterial;
    TextureRef decal;
    TextureRef stencil;
    TextureRef none;
};

TEST_F(MaterialScene, ComponentFieldsNameLibraryMaterialsAndTextures) {
    // The registry is one per process, while the fixture is rebuilt for each run. The static flag
    // keeps a repeated run, such as with --gtest_repeat, from registering the type twice.
    static bool registered = false;
    if (!registered) {
        registered = true;
        TypeRegistry::instance()
            .component<Painter>("TestPainter")
            .field("bodyMaterial", &Painter::bodyMaterial)
            .field("decal", &Painter::decal)
            .field("stencil", &Painter::stencil)
            .field("none", &Painter::none);
    }
    LogCapture log;
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, R"({ "name": "Shop", "objects": [ { "name": "Painter", "components": [
        { "type": "TestPainter", "fields": { "bodyMaterial": "TruckPaint", "decal": "Stripes",
          "stencil": "NotATexture", "none": null } } ] } ] })",
                              error))
        << error;
    auto& painter = test::require<Painter>(engine, "Painter");
    EXPECT_EQ(painter.bodyMaterial.get(engine), library().find("TruckPaint").get());
    EXPECT_EQ(painter.decal.get(engine), library().findTexture("Stripes").get());
    EXPECT_EQ(painter.stencil.get(engine), nullptr);
    // The repeated call is deliberate: the second failed lookup must again give null, yet add no
    // second log line. Unlike an unknown material, an unknown texture has no placeholder.
    EXPECT_EQ(painter.stencil.get(engine), nullptr);
    EXPECT_EQ(log.count("NotATexture"), 1) << "an unknown texture is reported once";
    EXPECT_FALSE(painter.none.isSet());

    // A copy of the object names the same shared material.
    GameObject& copy = engine.instantiate(*engine.find("Painter"));
    EXPECT_EQ(test::require<Painter>(copy).bodyMaterial.get(engine), painter.bodyMaterial.get(engine));

    // A value of the wrong JSON type fails the load and names the field in the error, whereas an
    // unknown name, as with the stencil above, loads and is only logged.
    std::string bad;
    EXPECT_FALSE(loadSceneText(engine, R"({ "name": "Bad", "objects": [ { "name": "P", "components": [
        { "type": "TestPainter", "fields": { "bodyMaterial": 5 } } ] } ] })",
                               bad));
    EXPECT_NE(bad.find("bodyMaterial"), std::string::npos) << bad;
}

// ---- keywords ----

struct KeywordCase {
    const char* label;
    std::vector<std::pair<bool, const char*>> steps;  // (enable?, keyword)
    // Must be listed in sorted order, since it is compared element by element with the material's
    // keywords. In "mixed", _NORMALMAP is enabled before _ALPHATEST_ON but is expected after it.
    std::vector<std::string> expectOn;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KeywordCase. Failures then show the label instead of raw bytes.
void PrintTo(const KeywordCase& c, std::ostream* os) { *os << c.label; }

class Keywords : public testing::TestWithParam<KeywordCase> {};

TEST_P(Keywords, EnableAndDisable) {
    Material m("Light");
    for (const auto& [on, kw] : GetParam().steps) on ? m.enableKeyword(kw) : m.disableKeyword(kw);
    EXPECT_EQ(std::vector<std::string>(m.keywords().begin(), m.keywords().end()), GetParam().expectOn);
    // Asks for a fixed set of names, including ones never enabled, so that the "off" answer is
    // tested too. For "caseMatters", _emission is on and _EMISSION must still read as off.
    for (const char* kw : {"_EMISSION", "_NORMALMAP", "_ALPHATEST_ON"}) {
        const bool expected = std::find(GetParam().expectOn.begin(), GetParam().expectOn.end(), kw) !=
                              GetParam().expectOn.end();
        EXPECT_EQ(m.isKeywordEnabled(kw), expected) << kw;
    }
}

// Enabling is not counted: in "twiceThenOff" a single disable undoes two enables. The labels
// become test names, so each must be unique and use only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, Keywords,
    testing::Values(
        KeywordCase{"none", {}, {}}, KeywordCase{"one", {{true, "_EMISSION"}}, {"_EMISSION"}},
        KeywordCase{"twiceThenOff", {{true, "_EMISSION"}, {true, "_EMISSION"}, {false, "_EMISSION"}}, {}},
        KeywordCase{"offUnknown", {{true, "_NORMALMAP"}, {false, "_EMISSION"}}, {"_NORMALMAP"}},
        KeywordCase{"caseMatters", {{true, "_emission"}}, {"_emission"}},
        KeywordCase{
            "mixed",
            {{true, "_EMISSION"}, {true, "_NORMALMAP"}, {false, "_EMISSION"}, {true, "_ALPHATEST_ON"}},
            {"_ALPHATEST_ON", "_NORMALMAP"}}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(MaterialValues, ColourAndVectorShareASlotAndTheTextureTransformKeepsItsHalves) {
    Material m("Chain");
    m.setColor("_EmissionColor", kRed);
    EXPECT_EQ(m.getVector("_EmissionColor"), Vec4(1, 0, 0, 1));
    // No scale has been set yet, so this is the default: an untouched material reads as scale 1,
    // not 0.
    EXPECT_EQ(m.mainTextureScale(), Vec2(1, 1));
    m.setMainTextureScale({2, 3});
    // Scale and offset share one vector, so each setter must keep the other's half: (2, 3)
    // followed by (0, 0.5) has to give (2, 3, 0, 0.5).
    m.setMainTextureOffset({0, 0.5f});
    EXPECT_EQ(m.getVector("_MainTex_ST"), Vec4(2, 3, 0, 0.5f));
    EXPECT_EQ(m.mainTextureScale(), Vec2(2, 3));
    // A missing float returns the caller's fallback. The hasProperty check comes afterwards to
    // show that reading did not create the property.
    EXPECT_FLOAT_EQ(m.getFloat("_Rotation", -1.f), -1.f);
    EXPECT_FALSE(m.hasProperty("_Rotation"));
}

// ---- the library file ----

struct BadEntry {
    const char* label;
    const char* entry;   // JSON of the "Bad" material
    const char* reason;  // part of the log line
};

void PrintTo(const BadEntry& c, std::ostream* os) { *os << c.label; }

class LibraryBadEntry : public testing::TestWithParam<BadEntry> {};

// The bad entry sits between two good ones in the text, so loading has to carry on past it. All
// cases expect two materials loaded, one skipped and exactly one error line.
TEST_P(LibraryBadEntry, IsLoggedAndSkippedWhileTheOthersLoad) {
    Engine engine(test::headlessConfig());
    auto& lib = engine.system<MaterialLibrary>();
    // The entry is pasted in unquoted, so each case must be a valid JSON value; a syntax error
    // would make the whole text unreadable instead of spoiling one entry.
    const std::string text = std::string(R"({ "materials": { "Good": { "color": [0, 1, 0, 1] }, "Bad": )") +
                             GetParam().entry + R"(, "AlsoGood": { "shader": "Unlit" } } })";
    LogCapture log;
    const auto result = lib.loadText(text, "test-library.json");
    EXPECT_TRUE(result.readable);
    EXPECT_EQ(result.materials, 2);
    EXPECT_EQ(result.skipped, 1);
    ASSERT_NE(lib.find("Good"), nullptr);
    EXPECT_EQ(lib.find("Good")->color(), kGreen);
    ASSERT_NE(lib.find("AlsoGood"), nullptr);
    // A direct find gives null for an unknown name, unlike a renderer's material list, which falls
    // back to the placeholder.
    EXPECT_EQ(lib.find("Bad"), nullptr) << "nothing of a bad entry is kept";
    const auto errors = log.lines();
    ASSERT_EQ(log.countLevel(LogLevel::Error), 1);
    bool found = false;
    for (const LogLine& l : errors)
        if (l.level == LogLevel::Error) {
            found = true;
            // The message must be enough to locate the mistake: the source name passed to
            // loadText, the quoted entry name and the reason.
            EXPECT_NE(l.text.find("test-library.json"), std::string::npos) << l.text;
            EXPECT_NE(l.text.find("'Bad'"), std::string::npos) << l.text;
            EXPECT_NE(l.text.find(GetParam().reason), std::string::npos) << l.text;
        }
    EXPECT_TRUE(found);
}

// One fault rejects the whole entry, even a misspelt key such as "colour", which is not silently
// ignored, or one bad item after a valid keyword.
INSTANTIATE_TEST_SUITE_P(
    Entries, LibraryBadEntry,
    testing::Values(BadEntry{"colourText", R"({ "color": "red" })", "\"color\""},
                    BadEntry{"unknownKey", R"({ "colour": [1, 0, 0, 1] })", "unknown key 'colour'"},
                    BadEntry{"unknownTexture", R"({ "mainTexture": "Nowhere" })",
                             "unknown texture 'Nowhere'"},
                    BadEntry{"floatText", R"({ "floats": { "_Glossiness": "shiny" } })", "_Glossiness"},
                    BadEntry{"shortVector", R"({ "vectors": { "_MainTex_ST": [1, 1, 0] } })", "_MainTex_ST"},
                    BadEntry{"keywordNumber", R"({ "keywords": ["_EMISSION", 3] })", "\"keywords\""},
                    BadEntry{"notObject", R"([1, 2])", "expected an object"},
                    // Fails on its last key: what it read before must not leak into the library.
                    BadEntry{"lateFailure", R"({ "color": [1, 0, 0, 1], "shader": 7 })", "\"shader\""}),
    [](const auto& p) { return std::string(p.param.label); });

// Three textures are refused for different reasons: an excessive size, both a generator and a
// file, and an unknown generator. The good one beside them still loads.
TEST(MaterialLibraryFile, BadTexturesAndUnreadableFilesAreLogged) {
    test::TempDir dir;
    Engine engine(test::headlessConfig());
    auto& lib = engine.system<MaterialLibrary>();
    LogCapture log;
    const auto result = lib.loadText(R"({ "textures": {
        "Ok": { "generate": "solid", "color": "#ff0000" },
        "Huge": { "generate": "solid", "size": [100000, 2] },
        "Both": { "generate": "solid", "file": "a.png" },
        "Odd": { "generate": "plasma" } } })",
                                     "tex.json");
    EXPECT_EQ(result.textures, 1);
    EXPECT_EQ(result.skipped, 3);
    ASSERT_NE(lib.findTexture("Ok"), nullptr);
    // A six-digit hex colour carries no alpha and must come out opaque, as kRed has alpha 1.
    EXPECT_EQ(lib.findTexture("Ok")->pixels()->getPixel(1, 1), kRed);
    for (const char* name : {"'Huge'", "'Both'", "'Odd'"}) EXPECT_TRUE(log.contains(name)) << name;

    // Text that cannot be parsed and a file that cannot be opened both report readable as false
    // without throwing; a skipped entry leaves it true.
    EXPECT_FALSE(lib.loadText("{ not json", "broken.json").readable);
    EXPECT_FALSE(lib.loadFile(dir.path() / "missing.json").readable);
    EXPECT_TRUE(log.contains("broken.json"));
    EXPECT_TRUE(log.contains("missing.json"));
}

// Loading a name again changes the existing object in place, so pointers handed out earlier, such
// as those held by renderers, see the new values.
TEST(MaterialLibraryFile, DefiningANameAgainUpdatesTheSameMaterial) {
    test::TempDir dir;
    Engine engine(test::headlessConfig());
    auto& lib = engine.system<MaterialLibrary>();
    lib.loadText(R"({ "materials": { "Paint": { "color": [1, 0, 0, 1] } } })", "first.json");
    // Taken before the second load, so the comparison below can tell an update from a replacement.
    const auto paint = lib.find("Paint");
    // Texture files resolve against the library file's folder and load when first drawn.
    PixelImage img(2, 2, kBlue);
    ASSERT_TRUE(writePng(img, dir.path() / "body.png"));
    // No "textures" entry defines body.png; it is found as a file beside second.json. The
    // temporary stream closes the file before loadFile reads it.
    std::ofstream(dir.path() / "second.json")
        << R"({ "materials": { "Paint": { "color": [0, 0, 1, 1], "mainTexture": "body.png" } } })";
    EXPECT_EQ(lib.loadFile(dir.path() / "second.json").materials, 1);
    EXPECT_EQ(lib.find("Paint"), paint);
    EXPECT_EQ(paint->color(), kBlue);
    ASSERT_NE(paint->mainTexture(), nullptr);
    EXPECT_EQ(paint->mainTexture()->width(), 2);
    EXPECT_EQ(paint->mainTexture()->pixels()->getPixel(1, 1), kBlue);

    // Creating is stricter than loading: a name already in use throws, so code cannot take over a
    // material others share by accident.
    EXPECT_THROW(lib.create("Paint"), std::logic_error);
    EXPECT_EQ(lib.create("Fresh", "Unlit")->shader(), "Unlit");
}

}  // namespace
}  // namespace hw
