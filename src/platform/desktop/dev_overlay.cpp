/*
 * Runs a private ImGui context and paints its output with one OpenGL program, one vertex array and
 * one font texture. The constructor makes the context, and init must then succeed before draw
 * shows anything, since draw returns at once while there is no program. Window events change the
 * mouse state of that context, the next draw builds a frame from it, and that frame decides
 * whether later mouse events count as used. The methods that feed or read ImGui first make this
 * context current, because ImGui works on one global pointer.
 */
#include "platform/desktop/dev_overlay.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <cstddef>
#include <cstdint>

namespace pb {

namespace {

// Positions arrive in display units from the top left with y down, while clip space runs from -1
// to 1 with y up, so y is flipped. On an 800 by 600 display the point (400, 150) becomes (0, 0.5).
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

// Gives 0 when a stage does not compile or the program does not link, so callers can test the
// result as a flag.
unsigned build(const char* vs, const char* fs) {
    auto stage = [](GLenum kind, const char* src) {
        const unsigned s = glCreateShader(kind);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        return ok ? s : 0u;
    };
    const unsigned v = stage(GL_VERTEX_SHADER, vs), f = stage(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return 0;
    const unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // This only marks the shaders for deletion: OpenGL keeps them while they are attached, so they
    // go together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    return ok ? p : 0u;
}

ImGuiContext* ctx(void* c) {
    return static_cast<ImGuiContext*>(c);
}

}  // namespace

DevOverlay::DevOverlay() {
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    // CreateContext makes the new context current only when there was none, so it is chosen here
    // before GetIO.
    ImGui::SetCurrentContext(ctx(context_));
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the overlay is saved
    // A promise that draw applies the VtxOffset of each command. ImGui may then put more than
    // 65536 vertices in one list and still use 16-bit indices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ImGui::StyleColorsDark();
    // If the caller had another context current it stays so; otherwise ours is left in place.
    ImGui::SetCurrentContext(previous ? previous : ctx(context_));
}

DevOverlay::~DevOverlay() {
    // A zero name was never created, so an overlay that did not reach init makes no OpenGL calls
    // here. Otherwise the OpenGL context must still be current.
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (font_) glDeleteTextures(1, &font_);
    ImGui::DestroyContext(ctx(context_));
}

bool DevOverlay::init() {
    ImGui::SetCurrentContext(ctx(context_));
    program_ = build(kVertex, kFragment);
    if (!program_) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The index buffer binding is stored in the vertex array, so vao_ has to be bound before this.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Colours are four bytes each, normalized for the shader: 255 reads as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Builds the font atlas if needed. The pixels stay the property of the atlas and are not freed
    // here.
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &font_);
    glBindTexture(GL_TEXTURE_2D, font_);
    // Only level 0 is uploaded, and the default minifying filter expects mipmaps, so without this
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // ImGui hands this id back as the TextureId of the commands that use the font, and draw turns
    // it into the texture name again.
    ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font_)));
    return true;
}

bool DevOverlay::handleEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
        toggle();
        return true;
    }
    if (!shown_) return false;
    ImGui::SetCurrentContext(ctx(context_));
    ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION:
            io.MousePos = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // ImGui works out WantCaptureMouse in NewFrame, so the answer reflects the last frame
            // drawn, not this new position.
            return io.WantCaptureMouse;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            io.MousePos = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            const int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                          : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                : 2;
            io.MouseDown[b] = e.type == SDL_MOUSEBUTTONDOWN;
            return io.WantCaptureMouse;
        }
        case SDL_MOUSEWHEEL:
            // Added up, so several notches between two frames all count.
            io.MouseWheel += static_cast<float>(e.wheel.y);
            return io.WantCaptureMouse;
        default:
            return false;
    }
}

bool DevOverlay::wantsMouse() const {
    if (!shown_) return false;
    ImGui::SetCurrentContext(ctx(context_));
    return ImGui::GetIO().WantCaptureMouse;
}

void DevOverlay::draw(float dt, int width, int height, const std::function<void()>& panels) {
    if (!shown_ || !program_) return;
    ImGui::SetCurrentContext(ctx(context_));
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // ImGui needs a positive time step, so a zero or negative one becomes a sixtieth of a second.
    io.DeltaTime = dt > 0 ? dt : 1.f / 60.f;
    ImGui::NewFrame();
    if (panels) panels();
    ImGui::Render();
    const ImDrawData* dd = ImGui::GetDrawData();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth test and culling are still off when draw returns; whatever is drawn next has to enable
    // them itself if it needs them.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(program_);
    glUniform2f(glGetUniformLocation(program_, "uScreen"), io.DisplaySize.x, io.DisplaySize.y);
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    for (int n = 0; n < dd->CmdListsCount; ++n) {
        const ImDrawList* list = dd->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx)), list->IdxBuffer.Data,
                     GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;
            const ImVec4 c = cmd.ClipRect;
            if (c.z <= c.x || c.w <= c.y) continue;
            // ClipRect holds left, top, right and bottom from the top left, but glScissor counts
            // from the bottom left. With a height of 600, a clip from y 100 to 250 gives a scissor
            // at y 350, 150 high.
            glScissor(static_cast<int>(c.x), static_cast<int>(static_cast<float>(height) - c.w),
                      static_cast<int>(c.z - c.x), static_cast<int>(c.w - c.y));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.TextureId)));
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                     reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)),
                                     static_cast<GLint>(cmd.VtxOffset));
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace pb
