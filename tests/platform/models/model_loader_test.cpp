/*
 * Loads model files through a ModelLoader that is pumped by engine frames, and checks both the
 * order of the callbacks and the objects left in the scene. The callbacks write into a Journal; a
 * test ticks the engine until the load is done and then reads the journal, the scene and the log.
 * For good files a second import, made here directly with assimp, gives the expected nodes, meshes
 * and clips. Other tests cover unreadable files, loads cut short and loads that run together. The
 * ModelLoad handle must stay in a variable while frames run, because dropping it stops the load.
 */
#include "platform/models/model_loader.h"

#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "model_test_support.h"
#include "platform/models/animation.h"
#include "platform/models/model_data.h"
#include "platform/models/model_reader.h"

namespace models::testing {
namespace {

// The objects below `object`, depth first, `object` included.
void collectObjects(engine::Object& object, std::vector<engine::Object*>& out) {
    // The parent goes in before its children, the same order as in collectNodes, so that one index
    // means the same node in both lists.
    out.push_back(&object);
    for (const auto& child : object.children()) collectObjects(*child, out);
}

// Must visit in the same order as collectObjects: FormatTest pairs the two lists by index and
// would compare unrelated nodes if only one of them changed.
void collectNodes(const aiNode& node, std::vector<const aiNode*>& out) {
    out.push_back(&node);
    for (unsigned i = 0; i < node.mNumChildren; ++i) collectNodes(*node.mChildren[i], out);
}

// Counts only textures of the expected origin. One of another origin fails its expectation here
// and is also missing from the count, so the caller's comparison fails too.
std::size_t decodedTextures(const Model& model, TextureOrigin origin) {
    std::size_t count = 0;
    for (const MaterialInfo& material : model.materials())
        for (const MaterialTexture& texture : material.textures) {
            EXPECT_EQ(texture.origin, origin) << texture.reference;
            EXPECT_GT(texture.texture->width, 0) << texture.reference;
            count += texture.origin == origin ? 1 : 0;
        }
    return count;
}

// The callbacks of one successful load: progress that never goes back and ends at 1 before the load, at
// most one report a frame, loaded once, materials ready once in a later frame with the same root.
void expectSuccessfulOrder(const Journal& journal) {
    // The journal folds consecutive progress reports into one event, so a good load gives exactly
    // these three however many reports came. A report after the load would add a fourth.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"progress", "load", "materials"}));
    // Guards front() and back() below. A failed ASSERT leaves only this function, so callers still
    // check the root before they use it.
    ASSERT_FALSE(journal.progress.empty());
    EXPECT_TRUE(std::is_sorted(journal.progress.begin(), journal.progress.end()));
    // Looks for two equal neighbours: reports in frames 4, 5, 7 pass, and 4, 5, 5 fail.
    EXPECT_EQ(std::adjacent_find(journal.progressFrames.begin(), journal.progressFrames.end()),
              journal.progressFrames.end());
    EXPECT_EQ(journal.progress.back(), 1.0f);
    // is_sorted lets equal neighbours through, so a repeated 1 has to be ruled out by counting.
    EXPECT_EQ(std::count(journal.progress.begin(), journal.progress.end(), 1.0f), 1);
    EXPECT_GE(journal.progress.front(), 0.0f);
    // Strictly less, so both callbacks in one frame would fail.
    EXPECT_LT(journal.loadFrame, journal.materialsFrame);
    EXPECT_NE(journal.loadedRoot, nullptr);
    EXPECT_EQ(journal.loadedRoot, journal.readyRoot);
}

// A row holds only what the textures should come to. Nodes, meshes and clips are compared with
// assimp's own reading of the file, so no counts for them need keeping here.
struct FormatCase {
    const char* file;
    std::size_t textures;  // decoded, all from `origin`
    TextureOrigin origin;
    const char* warnedTexture;  // named in a warning, or null
};

class FormatTest : public ModelLoaderTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatTest, BuildsOneObjectPerNodeWithTheFilesTransformsMeshesTexturesAndClips) {
    const FormatCase& row = GetParam();
    const fs::path path = kModels / row.file;
    Journal journal;
    const ModelLoad load =
        loader_.loadFromFile(*owner_, path, record(journal), nullptr, loader_.defaultOptions());
    finish(load);
    expectSuccessfulOrder(journal);
    ASSERT_NE(journal.readyRoot, nullptr);
    engine::Object& root = *journal.readyRoot;
    // The load was given a null parent, which puts the model directly under the scene's root.
    EXPECT_EQ(root.parent(), &scene().root());
    EXPECT_TRUE(root.activeInHierarchy());

    Assimp::Importer reference;
    // The importer owns the scene it returns, so `expected` and the node pointers taken from it
    // are good only while `reference` lives. Post-processing can change vertex and face counts, so
    // the comparison depends on the loader's reader using the same flags.
    const aiScene* expected = reference.ReadFile(path.string(), kPostProcessing);
    ASSERT_NE(expected, nullptr) << reference.GetErrorString();
    std::vector<const aiNode*> nodes;
    collectNodes(*expected->mRootNode, nodes);
    std::vector<engine::Object*> objects;
    collectObjects(root, objects);
    // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(objects.size(), nodes.size());
    std::size_t vertices = 0;
    std::size_t faces = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(nodes[i]->mName.C_Str());
        EXPECT_EQ(objects[i]->name(), nodes[i]->mName.C_Str());
        aiVector3D scale, position;
        aiQuaternion rotation;
        nodes[i]->mTransformation.Decompose(scale, rotation, position);
        const engine::Transform& transform = objects[i]->transform();
        EXPECT_EQ(transform.localPosition, (engine::Vec3{position.x, position.y, position.z}));
        // Components are matched by name because assimp's quaternion constructor takes w first,
        // while this one is filled with w last.
        EXPECT_EQ(transform.localRotation, (engine::Quat{rotation.x, rotation.y, rotation.z, rotation.w}));
        EXPECT_EQ(transform.localScale, (engine::Vec3{scale.x, scale.y, scale.z}));
        EXPECT_NE(objects[i]->component<ModelNode>(), nullptr);
        const auto* meshes = objects[i]->component<NodeMeshes>();
        // A node without meshes may lack the component, which counts as zero. Once the sizes
        // agree, the loop below runs only where `meshes` is not null.
        ASSERT_EQ(meshes ? meshes->meshes().size() : 0u, nodes[i]->mNumMeshes);
        for (unsigned m = 0; m < nodes[i]->mNumMeshes; ++m) {
            // A node holds indices into the scene's mesh array, not meshes of its own, so several
            // nodes may name the same mesh.
            const aiMesh& mesh = *expected->mMeshes[nodes[i]->mMeshes[m]];
            EXPECT_EQ(meshes->meshes()[m].vertexCount, mesh.mNumVertices);
            EXPECT_EQ(meshes->meshes()[m].faceCount, mesh.mNumFaces);
            EXPECT_EQ(meshes->meshes()[m].materialIndex, mesh.mMaterialIndex);
        }
    }
    // The totals go over the scene's meshes and not over the nodes, so a shared mesh counts once:
    // two nodes that use one mesh of 24 vertices add 24, not 48.
    for (unsigned m = 0; m < expected->mNumMeshes; ++m) {
        vertices += expected->mMeshes[m]->mNumVertices;
        faces += expected->mMeshes[m]->mNumFaces;
    }

    const auto* model = root.component<Model>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->source(), path.string());
    EXPECT_EQ(model->vertexCount(), vertices);
    EXPECT_EQ(model->faceCount(), faces);
    EXPECT_EQ(model->describeState(),
              "vertices " + std::to_string(vertices) + " faces " + std::to_string(faces));
    EXPECT_EQ(model->materials().size(), expected->mNumMaterials);
    EXPECT_EQ(decodedTextures(*model, row.origin), row.textures);
    // A row that names a texture needs a warning with that name and one with the model's path. The
    // other rows allow no warning at all.
    if (row.warnedTexture) {
        EXPECT_TRUE(log_->contains(engine::LogLevel::Warning, row.warnedTexture));
        EXPECT_TRUE(log_->contains(engine::LogLevel::Warning, path.string()));
    } else {
        EXPECT_EQ(log_->count(engine::LogLevel::Warning), 0u);
    }

    const auto* animation = root.component<Animation>();
    ASSERT_EQ(animation ? animation->clips().size() : 0u, expected->mNumAnimations);
    for (unsigned a = 0; a < expected->mNumAnimations; ++a) {
        const aiAnimation& clip = *expected->mAnimations[a];
        // Assimp gives 0 when the file states no rate, and 25 ticks a second are then assumed: a
        // clip of 50 ticks lasts 2 seconds.
        const double ticks = clip.mTicksPerSecond != 0 ? clip.mTicksPerSecond : 25.0;
        const AnimationClip& made = animation->clips()[a];
        EXPECT_DOUBLE_EQ(made.durationSeconds, clip.mDuration / ticks);
        ASSERT_EQ(made.channels.size(), clip.mNumChannels);
        const aiNodeAnim& channel = *clip.mChannels[0];
        // The channel must move an object that was really built. The root is compared by name
        // first, and its descendants are searched only if that does not match.
        EXPECT_NE(root.name() == channel.mNodeName.C_Str()
                      ? &root
                      : root.findInDescendants(channel.mNodeName.C_Str()),
                  nullptr);
        ASSERT_EQ(made.channels[0].rotations.size(), channel.mNumRotationKeys);
        // The last rotation key of the first channel stands for the clip: its time must be
        // converted from ticks to seconds like the duration, and its value carried over unchanged.
        const aiQuatKey& last = channel.mRotationKeys[channel.mNumRotationKeys - 1];
        EXPECT_DOUBLE_EQ(made.channels[0].rotations.back().time, last.mTime / ticks);
        EXPECT_EQ(made.channels[0].rotations.back().value,
                  (engine::Quat{last.mValue.x, last.mValue.y, last.mValue.z, last.mValue.w}));
    }
    EXPECT_EQ(loader_.pending(), 0u);
}

// The first three rows are one box with its image in a separate file, embedded in the text form
// and embedded in the binary form. Where the count is 0 no material may list a texture, so the
// origin of those rows is never compared.
INSTANTIATE_TEST_SUITE_P(
    TestModels, FormatTest,
    ::testing::Values(
        FormatCase{"glTF2/BoxTextured-glTF/BoxTextured.gltf", 1, TextureOrigin::Folder, nullptr},
        FormatCase{"glTF2/BoxTextured-glTF-Embedded/BoxTextured.gltf", 1, TextureOrigin::Embedded, nullptr},
        FormatCase{"glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", 1, TextureOrigin::Embedded, nullptr},
        // Its material library names the textures with backslashes.
        FormatCase{"OBJ/spider.obj", 5, TextureOrigin::Folder, nullptr},
        // Its one texture is a TGA file, which the image decoder does not read.
        FormatCase{"Collada/duck.dae", 0, TextureOrigin::Folder, "duckCM.tga"},
        FormatCase{"FBX/animation_with_skeleton.fbx", 0, TextureOrigin::Folder, nullptr},
        FormatCase{"X/Testwuson.X", 0, TextureOrigin::Folder, nullptr}));

// FormatTest accepts whatever number of clips assimp reports for this file; here the number itself
// is fixed.
TEST_F(ModelLoaderTest, AnXFileWithThreeClipsGetsAnAnimationWithThree) {
    Journal journal;
    const ModelLoad load =
        loader_.loadFromFile(*owner_, kModels / "X/Testwuson.X", record(journal), nullptr, {});
    finish(load);
    ASSERT_NE(journal.readyRoot, nullptr);
    const auto* animation = journal.readyRoot->component<Animation>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->clips().size(), 3u);
}

TEST_F(ModelLoaderTest, NodeTransformsAreDecomposedAndDescribedWithThreeDecimals) {
    // A glTF rotation is x, y, z, w. With y and w both 0.70710678, the sine and cosine of 45
    // degrees, it is a turn of 90 degrees about Y, the euler value expected below. The nodes have
    // no meshes, so a bare hierarchy has to load as well.
    writeText(folder_.path() / "arm.gltf", R"({
        "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "Base", "children": [1]},
                  {"name": "Arm", "translation": [0, 0, 1200], "rotation": [0, 0.70710678, 0, 0.70710678],
                   "scale": [10, 10, 10]}]})");
    Journal journal;
    engine::Object& anchor = scene().addObject("Anchor");
    const ModelLoad load =
        loader_.loadFromFile(*owner_, folder_.path() / "arm.gltf", record(journal), &anchor, {});
    finish(load);
    ASSERT_NE(journal.readyRoot, nullptr) << journal.error.innerException;
    EXPECT_EQ(journal.readyRoot->parent(), &anchor);
    // The path starts below the anchor, so it also shows that the file's root node becomes the
    // model's root object with no extra object between.
    engine::Object* arm = anchor.find("Base/Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(
        arm->component<ModelNode>()->describeState(),
        "position (0.000, 0.000, 1200.000) euler (0.000, 90.000, 0.000) scale (10.000, 10.000, 10.000)");
    // The file gives Base no transform, so glTF's defaults apply: no translation, no rotation,
    // scale 1.
    EXPECT_EQ(anchor.child(0).component<ModelNode>()->describeState(),
              "position (0.000, 0.000, 0.000) euler (0.000, 0.000, 0.000) scale (1.000, 1.000, 1.000)");
}

struct BrokenCase {
    const char* file;
    const char* errorPart;  // in the inner exception
};

class BrokenFileTest : public ModelLoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

// Progress may come before the error, so only the last event is fixed. A report of 1 may not come,
// because it would announce a finished read.
TEST_P(BrokenFileTest, FailsOnceWithTheReadersTextAndBuildsNothing) {
    const fs::path path = kModels / GetParam().file;
    Journal journal;
    const ModelLoad load = loader_.loadFromFile(*owner_, path, record(journal), nullptr, {});
    finish(load);
    ASSERT_FALSE(journal.events.empty());
    EXPECT_EQ(journal.events.back(), "error");
    EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "error"), 1);
    EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "load"), 0);
    EXPECT_EQ(std::count(journal.progress.begin(), journal.progress.end(), 1.0f), 0);
    // Searched as a part of the text, so wording around it may differ; the whole text is printed
    // on failure.
    EXPECT_NE(journal.error.innerException.find(GetParam().errorPart), std::string::npos)
        << journal.error.innerException;
    EXPECT_FALSE(journal.error.message.empty());
    EXPECT_EQ(modelsInScene(), 0u);
    EXPECT_EQ(loader_.pending(), 0u);
}

// The inner exceptions are assimp's own texts.
INSTANTIATE_TEST_SUITE_P(Invalid, BrokenFileTest,
                         ::testing::Values(BrokenCase{"invalid/empty.obj", "OBJ-file is too small"},
                                           BrokenCase{"invalid/malformed.obj", "OBJ: Invalid face index"},
                                           BrokenCase{"invalid/empty.x", "XFile is too small"},
                                           BrokenCase{"invalid/empty.ply", "empty.ply is empty"},
                                           BrokenCase{"invalid/no-such-model.gltf",
                                                      "Unable to open file \"no-such-model.gltf\""}));

// The owner goes at once with its scene, when another scene is loaded, or at the end of the frame in
// which its object is destroyed.
enum class Stop { DropHandleAtOnce, DestroyOwnerAtOnce, DestroyOwnerAtFirstProgress, DropHandleAtLoad };

class StopTest : public ModelLoaderTest, public ::testing::WithParamInterface<Stop> {};

TEST_P(StopTest, NothingIsDeliveredOnceTheHandleOrTheOwnerIsGone) {
    Journal journal;
    LoadCallbacks callbacks = record(journal);
    // Declared before the callbacks are replaced, because one of them captures it by reference and
    // assigns to it while the load is running.
    ModelLoad load;
    // Copies of the recording callbacks, so that the replacements still write to the journal
    // before they stop the load.
    const auto recordLoad = callbacks.onLoad;
    const auto recordProgress = callbacks.onProgress;
    if (GetParam() == Stop::DropHandleAtLoad)
        callbacks.onLoad = [&](const LoadContext& context) {
            recordLoad(context);
            // Drops the handle from inside the load's own callback, so the loader must cope with a
            // load that is cancelled while it is being delivered.
            load = {};
        };
    if (GetParam() == Stop::DestroyOwnerAtFirstProgress)
        callbacks.onProgress = [&](const LoadContext& context, float progress) {
            recordProgress(context, progress);
            owner_->object().destroy();
        };
    load = loader_.loadFromFile(*owner_, kModels / "glTF2/BoxTextured-glTF/BoxTextured.gltf",
                                std::move(callbacks), nullptr, {});
    // Both immediate stops come before any frame has run, so not even the first progress may be
    // recorded.
    if (GetParam() == Stop::DropHandleAtOnce) load = {};
    // The owner goes with the old scene, so owner_ must not be used after this, and scene() now
    // returns a scene without an owner object.
    if (GetParam() == Stop::DestroyOwnerAtOnce) engine_.loadSceneNow("Models");
    // Waits on the loader's count and not on the handle, which may be empty by now.
    drain();

    switch (GetParam()) {
        case Stop::DropHandleAtOnce:
            EXPECT_TRUE(journal.events.empty());
            EXPECT_EQ(modelsInScene(), 0u);
            break;
        case Stop::DestroyOwnerAtOnce:
            EXPECT_TRUE(journal.events.empty());
            // Counts the children directly: modelsInScene() subtracts one for the owner, which is
            // gone, and 0 - 1 would wrap round in an unsigned type.
            EXPECT_EQ(scene().root().childCount(), 0u);
            break;
        case Stop::DestroyOwnerAtFirstProgress:
            EXPECT_EQ(journal.events, std::vector<std::string>{"progress"});
            // The journal folds repeated progress into one event, so the number of reports is
            // checked separately.
            EXPECT_EQ(journal.progress.size(), 1u);
            EXPECT_EQ(scene().root().childCount(), 0u);
            break;
        case Stop::DropHandleAtLoad:
            // What was delivered stays; materials ready never comes.
            EXPECT_EQ(journal.events, (std::vector<std::string>{"progress", "load"}));
            EXPECT_EQ(modelsInScene(), 1u);
            break;
    }
    EXPECT_EQ(loader_.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stops, StopTest,
                         ::testing::Values(Stop::DropHandleAtOnce, Stop::DestroyOwnerAtOnce,
                                           Stop::DestroyOwnerAtFirstProgress, Stop::DropHandleAtLoad));

TEST_F(ModelLoaderTest, FramesGoOnWhileTheReaderReads) {
    Journal journal;
    const std::uint64_t startFrame = frame();
    ModelLoad load =
        loader_.loadFromFile(*owner_, kModels / "IFC/AC14-FZK-Haus.ifc", record(journal), nullptr, {});
    // The call returns before the file is read; the work goes on during later frames.
    EXPECT_FALSE(load.done());
    EXPECT_EQ(loader_.pending(), 1u);
    tick();
    EXPECT_TRUE(journal.events.empty() || journal.events == std::vector<std::string>{"progress"});
    finish(load);
    expectSuccessfulOrder(journal);
    // At least one full frame has to pass in between: with a start frame of 10, a load in frame 11
    // fails and one in frame 12 passes.
    EXPECT_GT(journal.loadFrame, startFrame + 1);
    EXPECT_TRUE(load.done());
    EXPECT_EQ(loader_.pending(), 0u);
}

TEST_F(ModelLoaderTest, LoadsRunSideBySideAndTheDestructorStopsThoseStillRunning) {
    Journal first, second;
    const ModelLoad a = loader_.loadFromFile(*owner_, kModels / "OBJ/spider.obj", record(first), nullptr, {});
    const ModelLoad b = loader_.loadFromFile(*owner_, kModels / "X/Testwuson.X", record(second), nullptr, {});
    EXPECT_EQ(loader_.pending(), 2u);
    // Each tick pumps the loader with both loads in it, so the second advances while the first is
    // awaited and may already be done when its turn comes.
    finish(a);
    finish(b);
    expectSuccessfulOrder(first);
    expectSuccessfulOrder(second);
    EXPECT_EQ(modelsInScene(), 2u);

    // A second loader, pumped with the engine until its load reports, then destroyed mid-read.
    Journal cut;
    // Held by pointer so that it can be destroyed in the middle of the test, which the fixture's
    // own loader cannot.
    auto loader = std::make_unique<ModelLoader>();
    // The pump stays registered after the loader is gone, hence the null check. It refers to the
    // local variable, so no frame may run after the test body ends.
    engine_.addPump([&loader] {
        if (loader) loader->pump();
    });
    const ModelLoad running =
        loader->loadFromFile(*owner_, kModels / "IFC/AC14-FZK-Haus.ifc", record(cut), nullptr, {});
    tick();
    // Shows that the load has started and has not finished; otherwise destroying the loader would
    // cut nothing short.
    ASSERT_EQ(cut.events, std::vector<std::string>{"progress"});
    loader.reset();
    // The handle outlives its loader and has to answer as done, or code waiting on it would wait
    // for ever.
    EXPECT_TRUE(running.done());
    // Thirty frames at the fixture's 1/30 s are one second of engine time in which a late callback
    // could show up.
    tick(30);
    EXPECT_EQ(cut.events, std::vector<std::string>{"progress"});
    EXPECT_EQ(modelsInScene(), 2u);
}

}  // namespace
}  // namespace models::testing
