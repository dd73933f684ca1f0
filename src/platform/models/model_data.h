#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/texture.h"
#include "platform/models/animation.h"

namespace models {

// One mesh of a node, as counts: the geometry itself is not kept.
struct MeshInfo {
    std::string name;
    std::size_t vertexCount = 0;
    std::size_t faceCount = 0;
    unsigned materialIndex = 0;
};

enum class TextureOrigin { Embedded, Folder, Archive };

struct MaterialTexture {
    std::string reference;  // as the material names it: a path or "*N"
    TextureOrigin origin = TextureOrigin::Embedded;
    engine::TexturePtr texture;
};

// A material and the textures of it that could be decoded.
struct MaterialInfo {
    std::string name;
    std::vector<MaterialTexture> textures;
};

// One node of the model; `parent` indexes an earlier node, -1 for the root (always node 0).
struct NodeInfo {
    std::string name;
    int parent = -1;
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Vec3 scale{1, 1, 1};
    std::vector<MeshInfo> meshes;
};

// What the reader process reads from a model, in plain data the main thread turns into objects. Nodes are in
// depth-first order, so every parent comes before its children.
struct ModelData {
    std::vector<NodeInfo> nodes;
    std::vector<MaterialInfo> materials;
    std::vector<AnimationClip> clips;
    std::size_t vertexCount = 0;
    std::size_t faceCount = 0;
    std::vector<std::string> warnings;  // textures that could not be found or decoded
};

// On every object of a model: its local transform as `show` prints it,
// "position (x, y, z) euler (x, y, z) scale (x, y, z)" with three decimals.
class ModelNode : public engine::Component {
  public:
    std::string describeState() const override;
};

// The meshes of one node.
class NodeMeshes : public engine::Component {
  public:
    explicit NodeMeshes(std::vector<MeshInfo> meshes) : meshes_(std::move(meshes)) {}
    const std::vector<MeshInfo>& meshes() const { return meshes_; }

  private:
    std::vector<MeshInfo> meshes_;
};

// On a model's root: where it came from, its materials and its totals ("vertices N faces M").
class Model : public engine::Component {
  public:
    Model(std::string source, std::vector<MaterialInfo> materials, std::size_t vertexCount,
          std::size_t faceCount);

    const std::string& source() const { return source_; }
    const std::vector<MaterialInfo>& materials() const { return materials_; }
    std::size_t vertexCount() const { return vertexCount_; }
    std::size_t faceCount() const { return faceCount_; }

    std::string describeState() const override;

  private:
    std::string source_;
    std::vector<MaterialInfo> materials_;
    std::size_t vertexCount_;
    std::size_t faceCount_;
};

// "(1.000, -2.500, 0.000)": a negative value that rounds to zero prints as 0.000.
std::string formatVector(engine::Vec3 v);

}  // namespace models
