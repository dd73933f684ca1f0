/*
 * Formats a model's transforms and totals as the text that describeState() returns. Vectors go
 * through threeDecimals(), which does not depend on the locale, so equal values print alike
 * everywhere.
 */
#include "platform/models/model_data.h"

#include <charconv>
#include <cmath>

#include "platform/engine/object.h"

namespace models {
namespace {

std::string threeDecimals(float value) {
    // Drops the sign of values that round to zero: -0.0004 would otherwise print as "-0.000".
    if (std::fabs(value) < 0.0005f) value = 0;
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3).ptr;
    return {buffer, end};
}

}  // namespace

std::string formatVector(engine::Vec3 v) {
    return "(" + threeDecimals(v.x) + ", " + threeDecimals(v.y) + ", " + threeDecimals(v.z) + ")";
}

std::string ModelNode::describeState() const {
    const engine::Transform& transform = object().transform();
    return "position " + formatVector(transform.localPosition) + " euler " +
           formatVector(transform.localEulerAngles()) + " scale " + formatVector(transform.localScale);
}

Model::Model(std::string source, std::vector<MaterialInfo> materials, std::size_t vertexCount,
             std::size_t faceCount)
    : source_(std::move(source)),
      materials_(std::move(materials)),
      vertexCount_(vertexCount),
      faceCount_(faceCount) {}

std::string Model::describeState() const {
    // Prints the totals given at construction; they are not summed from the nodes' meshes.
    return "vertices " + std::to_string(vertexCount_) + " faces " + std::to_string(faceCount_);
}

}  // namespace models
