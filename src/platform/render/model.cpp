/*
 * Loads glTF files into ModelData and turns clips into matrices for drawing. loadModel reads and
 * parses the file with tinygltf, then convert flattens the node tree, reads meshes and clips
 * through Reader, and mirrors them into this engine's space. Broken content throws Fail inside the
 * conversion, and loadModel turns that into a null result with a message. poseModel later samples
 * up to two clips over the rest pose and multiplies down the tree, which relies on convert having
 * stored parents before children.
 */
#include "platform/render/model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace pb {

namespace fs = std::filesystem;

namespace {

// Carries the reason for refusing a model from any depth of the conversion up to loadModel. It
// does not derive from std::exception, so it needs a catch of its own.
struct Fail {
    std::string why;
};

// Buffers a .gltf names must sit beside it under a plain name: no folders, no way out of the
// models folder, nothing expanded from the environment.
struct Folder {
    fs::path dir;
    // The parent folder is compared as text, without resolving it: for dir "content/models",
    // "content/models/a.bin" passes, while "content/models/../a.bin" has the parent
    // "content/models/.." and fails. Backslashes are refused separately because some platforms
    // treat them as ordinary name characters and would not split there.
    bool inside(const std::string& path) const {
        const fs::path p(path);
        const std::string name = p.filename().string();
        return !name.empty() && name != "." && name != ".." && p.parent_path() == dir &&
               name.find('\\') == std::string::npos;
    }
};

// The user pointer is the Folder that loadModel registers with the callbacks. The error_code
// overload makes a failed lookup answer false where the other would throw.
bool fileExists(const std::string& path, void* user) {
    const auto* f = static_cast<Folder*>(user);
    std::error_code ec;
    return f->inside(path) && fs::is_regular_file(path, ec);
}
// Returned as written, so characters such as "$" or "~" in a buffer name stay literal.
std::string expandPath(const std::string& path, void*) {
    return path;
}
bool readFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    const auto* f = static_cast<Folder*>(user);
    std::error_code ec;
    if (!f->inside(path) || !fs::is_regular_file(path, ec)) {
        if (err) *err += "\"" + fs::path(path).filename().string() + "\" is not a file beside the model\n";
        return false;
    }
    // The size is checked before reading, so an oversized buffer file is never pulled into memory.
    const auto size = fs::file_size(path, ec);
    if (ec || size > ModelData::kMaxFileBytes) {
        if (err) *err += "\"" + fs::path(path).filename().string() + "\" cannot be read or is too large\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The iterators read the stream's buffer directly, so a file that would not open shows here as
    // a failed stream without end of file.
    return static_cast<bool>(in) || in.eof();
}
bool writeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are never written\n";
    return false;
}
// Models carry colours, not pictures: images are neither decoded nor needed.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    return true;
}

// Gives 0 for a type it does not know, which read refuses. Signed types have a size but are still
// turned down later by the callbacks in floats and indices.
size_t componentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// Matrix types fall to 0, so they can never match the width a caller of read asks for.
size_t componentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        default:
            return 0;
    }
}

// An accessor's values as floats (normalised integers scaled to 0..1) or as indices, each
// element `want` wide; every byte it reads is checked to lie in its buffer.
class Reader {
  public:
    // Keeps a reference, so the tinygltf model must outlive the reader.
    explicit Reader(const tinygltf::Model& m) : m_(m) {}

    // The result is flat: 10 elements of width 3 give 30 floats. maxCount limits elements, not
    // floats. A normalised byte of 51 becomes 0.2, an ordinary one 51.
    std::vector<float> floats(int index, size_t want, size_t maxCount) const {
        std::vector<float> out;
        read(index, want, maxCount, [&](const unsigned char* p, int type, bool normalized) {
            float v = 0;
            switch (type) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied byte by byte because a file's offsets need not be aligned for a
                    // float.
                    std::memcpy(&v, p, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    v = normalized ? static_cast<float>(*p) / 255.f : static_cast<float>(*p);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t u;
                    std::memcpy(&u, p, 2);
                    v = normalized ? static_cast<float>(u) / 65535.f : static_cast<float>(u);
                    break;
                }
                default:
                    throw Fail{"accessors[" + std::to_string(index) +
                               "]: a component type models do not use"};
            }
            // Refusing NaN and infinity here keeps them out of positions, key times and every
            // other value read as floats.
            if (!std::isfinite(v))
                throw Fail{"accessors[" + std::to_string(index) + "]: a value that is not finite"};
            out.push_back(v);
        });
        return out;
    }

    // Widens 8, 16 and 32 bit indices to one type. Whether they point at existing vertices is for
    // readMesh to check, as only it knows the vertex count.
    std::vector<uint32_t> indices(int index, size_t maxCount) const {
        std::vector<uint32_t> out;
        read(index, 1, maxCount, [&](const unsigned char* p, int type, bool) {
            if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                out.push_back(*p);
            } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                uint16_t u;
                std::memcpy(&u, p, 2);
                out.push_back(u);
            } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
                uint32_t u;
                std::memcpy(&u, p, 4);
                out.push_back(u);
            } else {
                throw Fail{"accessors[" + std::to_string(index) + "]: indices must be unsigned integers"};
            }
        });
        return out;
    }

  private:
    // Checks the whole chain of accessor, view and buffer before calling each once per component,
    // in element order. The checks build on one another, so their order matters.
    template <class Each>
    void read(int index, size_t want, size_t maxCount, Each each) const {
        const std::string where = "accessors[" + std::to_string(index) + "]";
        if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size())
            throw Fail{where + ": does not exist"};
        const tinygltf::Accessor& a = m_.accessors[static_cast<size_t>(index)];
        if (a.sparse.isSparse) throw Fail{where + ": sparse accessors are not read"};
        const size_t comps = componentCount(a.type), size = componentSize(a.componentType);
        if (comps != want || size == 0) throw Fail{where + ": not the element type expected here"};
        // Tested before anything is read, so a huge count cannot make the caller's output grow.
        if (a.count > maxCount) throw Fail{where + ": too many elements"};
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m_.bufferViews.size())
            throw Fail{where + ": no buffer view"};
        const tinygltf::BufferView& v = m_.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size())
            throw Fail{where + ": no buffer"};
        const auto& data = m_.buffers[static_cast<size_t>(v.buffer)].data;
        const size_t element = comps * size;
        // A stride of 0 means tightly packed. A larger one skips over interleaved data: three
        // floats with stride 24 leave 12 bytes between elements.
        const size_t stride = v.byteStride ? v.byteStride : element;
        // The offset is compared first so that the unsigned subtraction after it cannot wrap
        // around.
        if (stride < element || v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
            throw Fail{where + ": its buffer view runs past its buffer"};
        // The division bounds count before the product is formed, so the product cannot overflow.
        // The last element needs just its own size, not a full stride: with 40 bytes, stride 16
        // and element 12, two elements need 28 and fit, while three need 44 and are refused.
        if (a.count > 0 &&
            (a.byteOffset > v.byteLength || (a.count - 1) > (v.byteLength - a.byteOffset) / stride ||
             (a.count - 1) * stride + element > v.byteLength - a.byteOffset))
            throw Fail{where + ": runs past its buffer view"};
        const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
        for (size_t i = 0; i < a.count; ++i)
            for (size_t c = 0; c < comps; ++c)
                each(base + i * stride + c * size, a.componentType, a.normalized);
    }
    const tinygltf::Model& m_;
};

// Any length other than 3, such as the empty list of an omitted property, gives the fallback.
Vec3 vec3(const std::vector<double>& v, const Vec3& fallback) {
    if (v.size() != 3) return fallback;
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// glTF's right-handed space into ours: x mirrored.
Vec3 mirror(const Vec3& v) {
    return {-v.x, v.y, v.z};
}
// A mirrored rotation turns the other way about y and z but the same way about x. A quarter turn
// about y that took +z to +x must now take it to -x, which the negated y does.
Quat mirror(const Quat& q) {
    return Quat{q.x, -q.y, -q.z, q.w};
}

// Merges a mesh's triangle primitives into one vertex and index list. The caller must have checked
// meshIndex. vertexBudget is shared by the whole model, and a mesh used by two nodes is read,
// stored and charged twice.
MeshData readMesh(const tinygltf::Model& m, const Reader& r, int meshIndex, size_t& vertexBudget) {
    const std::string where = "meshes[" + std::to_string(meshIndex) + "]";
    MeshData out;
    const tinygltf::Mesh& mesh = m.meshes[static_cast<size_t>(meshIndex)];
    for (const tinygltf::Primitive& p : mesh.primitives) {
        // A mode of -1 is taken as unset and read as triangles. Points, lines and strips are
        // skipped without an error.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;
        auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) throw Fail{where + ": a primitive without POSITION"};
        const std::vector<float> positions = r.floats(pos->second, 3, vertexBudget);
        const size_t n = positions.size() / 3;
        std::vector<float> normals, colours;
        if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end())
            normals = r.floats(it->second, 3, n);
        if (auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
            // at() throws std::out_of_range for a bad index, which loadModel catches as a
            // std::exception.
            const auto& a = m.accessors.at(static_cast<size_t>(it->second));
            colours = r.floats(it->second, componentCount(a.type) == 4 ? 4 : 3, n);
        }
        Vec3 base = Vec3::one();
        if (p.material >= 0 && static_cast<size_t>(p.material) < m.materials.size()) {
            const auto& f = m.materials[static_cast<size_t>(p.material)].pbrMetallicRoughness.baseColorFactor;
            if (f.size() >= 3)
                base = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2])};
        }
        const auto first = static_cast<uint32_t>(out.vertices.size());
        // Colours may be three or four wide: for 3 vertices, 12 floats mean a width of 4 and 9
        // mean 3. The alpha of a four-wide colour is skipped below.
        const size_t cw = colours.size() == n * 4 ? 4 : 3;
        for (size_t i = 0; i < n; ++i) {
            MeshVertex v;
            v.position = mirror(Vec3{positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]});
            if (normals.size() == n * 3)
                v.normal = mirror(Vec3{normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]});
            v.color = base;
            if (colours.size() == n * cw)
                v.color = scale(base, Vec3{colours[i * cw], colours[i * cw + 1], colours[i * cw + 2]});
            out.vertices.push_back(v);
        }
        std::vector<uint32_t> idx;
        if (p.indices >= 0) {
            idx = r.indices(p.indices, ModelData::kMaxVertices * 3);
        } else {
            // Without indices, each three vertices in a row form a triangle.
            idx.resize(n);
            for (size_t i = 0; i < n; ++i) idx[i] = static_cast<uint32_t>(i);
        }
        if (idx.size() % 3) throw Fail{where + ": a triangle list whose length is not a multiple of 3"};
        for (uint32_t i : idx) {
            // Compared with this primitive's own count before first is added; otherwise a bad
            // index could land in another primitive's vertices unnoticed.
            if (i >= n) throw Fail{where + ": an index past its vertices"};
            out.indices.push_back(first + i);
        }
        // A primitive without normals is lit by its faces.
        if (normals.size() != n * 3)
            for (size_t t = 0; t + 2 < idx.size(); t += 3) {
                MeshVertex* v[3] = {&out.vertices[first + idx[t]], &out.vertices[first + idx[t + 1]],
                                    &out.vertices[first + idx[t + 2]]};
                const Vec3 nrm = cross(v[1]->position - v[0]->position, v[2]->position - v[0]->position);
                for (MeshVertex* x : v) x->normal = (x->normal + nrm).normalized();
            }
        // Cannot wrap, because reading the positions already refused more than the remaining
        // budget.
        vertexBudget -= n;
    }
    return out;
}

std::shared_ptr<const ModelData> convert(const tinygltf::Model& m) {
    auto out = std::make_shared<ModelData>();
    const Reader r(m);
    if (m.nodes.size() > ModelData::kMaxNodes)
        throw Fail{"more than " + std::to_string(ModelData::kMaxNodes) + " nodes"};
    // Roots: the default scene's, else every node nobody holds as a child.
    std::vector<int> roots;
    // Without a default scene the first one is used, and -1 means the file has no scenes at all.
    const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : (m.scenes.empty() ? -1 : 0);
    if (sceneIndex >= 0 && static_cast<size_t>(sceneIndex) < m.scenes.size()) {
        roots = m.scenes[static_cast<size_t>(sceneIndex)].nodes;
    } else {
        std::vector<bool> child(m.nodes.size());
        for (const auto& n : m.nodes)
            for (int c : n.children)
                if (c >= 0 && static_cast<size_t>(c) < child.size()) child[static_cast<size_t>(c)] = true;
        for (size_t i = 0; i < m.nodes.size(); ++i)
            if (!child[i]) roots.push_back(static_cast<int>(i));
    }
    // Maps a glTF node index to its index in out->nodes, with -1 for not reached. It also serves
    // as the visited mark and later translates animation targets.
    std::vector<int> ours(m.nodes.size(), -1);
    size_t vertexBudget = ModelData::kMaxVertices;
    // Parents first, each node once: a node reached twice (a cycle, a shared child) is refused.
    std::vector<std::pair<int, int>> todo;  // gltf node, our parent
    // The stack is popped from the back, so pushing in reverse visits the nodes in file order.
    // Children are pushed the same way below.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) todo.emplace_back(*it, -1);
    while (!todo.empty()) {
        // Taken by value, since pop_back destroys the entry.
        const auto [g, parent] = todo.back();
        todo.pop_back();
        const std::string where = "nodes[" + std::to_string(g) + "]";
        if (g < 0 || static_cast<size_t>(g) >= m.nodes.size()) throw Fail{where + ": does not exist"};
        if (ours[static_cast<size_t>(g)] >= 0) throw Fail{where + ": reached twice in the node tree"};
        const tinygltf::Node& n = m.nodes[static_cast<size_t>(g)];
        ModelNode node;
        node.name = n.name;
        node.parent = parent;
        // Clips replace translation, rotation and scale one by one, so a node needs them
        // separately and a matrix is not taken apart.
        if (n.matrix.size() == 16)
            throw Fail{where + ": a matrix in place of translation, rotation and scale"};
        node.translation = mirror(vec3(n.translation, {}));
        // Scale needs no mirroring: flipping x before and after a scale along the axes cancels
        // out.
        node.scale = vec3(n.scale, Vec3::one());
        if (n.rotation.size() == 4)
            node.rotation = mirror(Quat{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                                        static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])}
                                       .normalized());
        if (n.mesh >= 0) {
            if (static_cast<size_t>(n.mesh) >= m.meshes.size())
                throw Fail{where + ": its mesh does not exist"};
            node.part = static_cast<int>(out->parts.size());
            out->parts.push_back(readMesh(m, r, n.mesh, vertexBudget));
            // The node is not yet pushed, so the current size is the index it is about to get.
            // parts and partNode grow together and must stay equally long.
            out->partNode.push_back(static_cast<int>(out->nodes.size()));
        }
        ours[static_cast<size_t>(g)] = static_cast<int>(out->nodes.size());
        out->nodes.push_back(std::move(node));
        for (auto c = n.children.rbegin(); c != n.children.rend(); ++c)
            todo.emplace_back(*c, ours[static_cast<size_t>(g)]);
    }
    // Counts keys over all clips, so kMaxKeys limits the whole model. Each read gets just what is
    // left, which keeps the subtraction from going below zero.
    size_t keys = 0;
    for (size_t a = 0; a < m.animations.size(); ++a) {
        const tinygltf::Animation& anim = m.animations[a];
        const std::string where = "animations[" + std::to_string(a) + "]";
        ModelClip clip;
        clip.name = anim.name;
        for (const auto& ch : anim.channels) {
            if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= ours.size())
                throw Fail{where + ": a channel for a node that does not exist"};
            // Skipped before its sampler is looked at, so animation for nodes outside the chosen
            // scene does not refuse the model.
            if (ours[static_cast<size_t>(ch.target_node)] < 0) continue;  // outside the scene
            if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= anim.samplers.size())
                throw Fail{where + ": a channel without its sampler"};
            const auto& s = anim.samplers[static_cast<size_t>(ch.sampler)];
            ModelChannel c;
            c.node = ours[static_cast<size_t>(ch.target_node)];
            size_t width = 3;
            if (ch.target_path == "translation") {
                c.path = ModelChannel::Path::Translation;
            } else if (ch.target_path == "rotation") {
                c.path = ModelChannel::Path::Rotation;
                width = 4;
            } else if (ch.target_path == "scale") {
                c.path = ModelChannel::Path::Scale;
            } else {
                continue;  // morph weights: these models have none
            }
            if (s.interpolation == "CUBICSPLINE") throw Fail{where + ": cubic-spline keys are not read"};
            c.step = s.interpolation == "STEP";
            c.times = r.floats(s.input, 1, ModelData::kMaxKeys - keys);
            c.values = r.floats(s.output, width, ModelData::kMaxKeys - keys);
            keys += c.times.size();
            // sample relies on this: at least one key, and exactly width values for each.
            if (c.times.empty() || c.values.size() != c.times.size() * width)
                throw Fail{where + ": a sampler whose keys and values do not pair up"};
            for (size_t i = 0; i < c.times.size(); ++i) {
                // Equal neighbouring times pass and make a jump: with keys at 0, 1, 1, 2, sampling
                // at 1 starts from the later of the two.
                if (c.times[i] < 0 || (i > 0 && c.times[i] < c.times[i - 1]))
                    throw Fail{where + ": key times that do not rise"};
                float* v = &c.values[i * width];
                if (c.path == ModelChannel::Path::Rotation) {
                    // Keys get the same mirroring as the nodes' rest values, so a clip can replace
                    // some parts of a node and leave the others at rest.
                    const Quat q = mirror(Quat{v[0], v[1], v[2], v[3]}.normalized());
                    v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
                } else if (c.path == ModelChannel::Path::Translation) {
                    v[0] = -v[0];
                }
            }
            // The times are sorted, so the last key is the channel's latest, and the clip lasts as
            // long as its longest channel.
            clip.duration = std::max(clip.duration, c.times.back());
            clip.channels.push_back(std::move(c));
        }
        out->clips.push_back(std::move(clip));
    }
    return out;
}

// The channel's value at `t` (held before the first key and after the last).
void sample(const ModelChannel& c, float t, float* out) {
    const size_t width = c.path == ModelChannel::Path::Rotation ? 4 : 3;
    // Finds the first key later than t. With times 0, 1, 3 and t = 2 that is index 2, so keys 1
    // and 2 are mixed with f = (2 - 1) / 2 = 0.5. At t = 3 nothing is later and the last key is
    // held.
    const auto hi = std::upper_bound(c.times.begin(), c.times.end(), t);
    if (hi == c.times.begin() || hi == c.times.end()) {
        const size_t k = hi == c.times.begin() ? 0 : c.times.size() - 1;
        std::copy_n(&c.values[k * width], width, out);
        return;
    }
    const size_t k1 = static_cast<size_t>(hi - c.times.begin()), k0 = k1 - 1;
    const float span = c.times[k1] - c.times[k0];
    // A stepped channel keeps f at 0 and so holds the earlier key until the next one is reached.
    const float f = c.step || span <= 0 ? 0.f : (t - c.times[k0]) / span;
    const float* a = &c.values[k0 * width];
    const float* b = &c.values[k1 * width];
    if (width == 4) {
        const Quat q = nlerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, f);
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
    } else {
        for (size_t i = 0; i < 3; ++i) out[i] = a[i] + (b[i] - a[i]) * f;
    }
}

// One node's transform relative to its parent, kept in parts because clips set them one by one and
// fades blend them separately.
struct Local {
    Vec3 t;
    Quat r;
    Vec3 s;
};

// Overwrites just the parts the clip animates, so pose must already hold one entry per node with
// the rest values. An empty or unknown name leaves it unchanged.
void apply(const ModelData& model, const std::string& name, float time, float length,
           std::vector<Local>& pose) {
    const ModelClip* clip = name.empty() ? nullptr : model.findClip(name);
    if (!clip) return;
    float t = std::max(0.f, time);
    // A positive length stretches the clip to fit it: time 0.5 of length 2 on a clip of duration 1
    // samples at 0.25. Otherwise time is used directly. Nothing wraps here, so a time past the end
    // holds the last keys.
    if (length > 0 && clip->duration > 0) t = t / length * clip->duration;
    for (const ModelChannel& c : clip->channels) {
        float v[4];
        sample(c, t, v);
        Local& l = pose[static_cast<size_t>(c.node)];
        if (c.path == ModelChannel::Path::Translation)
            l.t = {v[0], v[1], v[2]};
        else if (c.path == ModelChannel::Path::Rotation)
            l.r = Quat{v[0], v[1], v[2], v[3]};
        else
            l.s = {v[0], v[1], v[2]};
    }
}

}  // namespace

// With duplicate names the first clip wins. The pointer leads into clips and is valid only while
// the model lives.
const ModelClip* ModelData::findClip(std::string_view name) const {
    for (const ModelClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// A .gltf wins over a .glb of the same name, and an empty path means neither exists.
fs::path modelFile(const fs::path& contentDir, const std::string& name) {
    std::error_code ec;
    for (const char* ext : {".gltf", ".glb"}) {
        fs::path p = contentDir / "models" / (name + ext);
        if (fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

std::shared_ptr<const ModelData> loadModel(const fs::path& file, std::string* error) {
    const std::string where = file.filename().string();
    // Every failure leaves through here, so the message starts with the file name. error may be
    // null.
    auto refuse = [&](const std::string& why) -> std::shared_ptr<const ModelData> {
        if (error) *error = where + ": " + why;
        return nullptr;
    };
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return refuse("cannot be read");
    if (size > ModelData::kMaxFileBytes)
        return refuse("larger than " + std::to_string(ModelData::kMaxFileBytes >> 20) + " MB");
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return refuse("cannot be read");

    // The loader gets a pointer to this local, so it has to stay alive until parsing is done.
    Folder folder{file.parent_path()};
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&fileExists, &expandPath, &readFile, &writeFile, &folder});
    loader.SetImageLoader(&skipImage, nullptr);
    tinygltf::Model m;
    std::string err, warn;
    // The first four bytes decide the format, not the extension, so a binary file named .gltf
    // still loads.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    const bool ok =
        binary ? loader.LoadBinaryFromMemory(&m, &err, &warn, bytes.data(),
                                             static_cast<unsigned>(bytes.size()), folder.dir.string())
               : loader.LoadASCIIFromString(&m, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<unsigned>(bytes.size()), folder.dir.string());
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        return refuse(err.empty() ? "not a glTF 2.0 file" : err);
    }
    // Besides Fail, this turns standard exceptions, such as at() on a bad index, into an ordinary
    // refusal.
    try {
        return convert(m);
    } catch (const Fail& f) {
        return refuse(f.why);
    } catch (const std::exception& e) {
        return refuse(e.what());
    }
}

// Fills out with one matrix per part, in the order of model.parts and relative to the model's own
// root; the object's placement is not included.
void poseModel(const ModelData& model, const RenderPose& pose, std::vector<Mat4>& out) {
    // Kept per thread so that repeated calls reuse the memory. They still hold the last call's
    // pose, perhaps of another model, so each entry is reset to rest before a clip is applied.
    thread_local std::vector<Local> a, b;
    a.resize(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i)
        a[i] = {model.nodes[i].translation, model.nodes[i].rotation, model.nodes[i].scale};
    apply(model, pose.clip, pose.time, pose.length, a);
    // The weight belongs to the current clip: 0.25 gives a quarter of clip and three quarters of
    // fadeFrom. At 1 the old clip no longer counts and is not sampled.
    const float w = std::clamp(pose.blend, 0.f, 1.f);
    if (!pose.fadeFrom.empty() && w < 1) {
        b.resize(model.nodes.size());
        for (size_t i = 0; i < model.nodes.size(); ++i)
            b[i] = {model.nodes[i].translation, model.nodes[i].rotation, model.nodes[i].scale};
        apply(model, pose.fadeFrom, pose.fadeFromTime, pose.fadeFromLength, b);
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = {lerp(b[i].t, a[i].t, w), nlerp(b[i].r, a[i].r, w), lerp(b[i].s, a[i].s, w)};
    }
    thread_local std::vector<Mat4> world;
    world.resize(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const Mat4 local = Mat4::trs(a[i].t, a[i].r, a[i].s);
        const int p = model.nodes[i].parent;
        // One forward pass is enough because a parent has a lower index than its children, so its
        // matrix is ready. Reordering nodes would read stale matrices from an earlier call.
        world[i] = p < 0 ? local : world[static_cast<size_t>(p)] * local;
    }
    out.resize(model.parts.size());
    for (size_t i = 0; i < model.parts.size(); ++i) out[i] = world[static_cast<size_t>(model.partNode[i])];
}

}  // namespace pb
