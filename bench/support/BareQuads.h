/*
 * Sizes two CPU arrays and their GL buffers once for a fixed number of quads, then streams both
 * arrays whole each frame and draws ranges of them. The caller writes four vertices and six
 * indices per quad, calls Begin once, then Draw for each run with that run's texture bound. A GLES
 * 3 context must be current from construction through destruction.
 */
#pragma once

// The baseline of the drawing benchmarks: a bare GLES 3 pipeline that draws textured, tinted quads
// from one preallocated vertex array, with no engine in between. Header only, so that only the
// benchmarks that draw link GLES.

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

namespace Bench {

// The field order and sizes must match the byte offsets given to glVertexAttribPointer: position
// at 0, uv at 12, colour at 20.
struct BareVertexData {
    float x, y, z, u, v;
    std::uint8_t r, g, b, a;
    float saturation;
};

// Program, vertex array and buffers for `quads` quads; the arrays are the caller's to fill.
struct BareQuads {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    // Keep both sizes as constructed: the GL buffers get their storage from them once, and a
    // larger upload would be rejected by GL.
    std::vector<BareVertexData> vertices;
    std::vector<std::uint32_t> indices;

    explicit BareQuads(std::size_t quads) : vertices(quads * 4), indices(quads * 6) {
        static constexpr const char* vertex = R"(#version 300 es
in vec3 a_position; in vec2 a_uv; in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv; out vec4 v_color;
void main() { v_uv = a_uv; v_color = a_color; gl_Position = u_viewProjection * vec4(a_position, 1.0); }
)";
        static constexpr const char* fragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv; in vec4 v_color; uniform sampler2D _MainTex; out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv) * v_color; }
)";
        auto compile = [](GLenum kind, const char* src) {
            GLuint s = glCreateShader(kind);
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            return s;
        };
        program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, vertex));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
        // Attribute locations take effect at link time, so these calls must come before
        // glLinkProgram.
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_uv");
        glBindAttribLocation(program, 2, "a_color");
        glLinkProgram(program);
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // The vertex array records this index buffer binding, so binding vao in Begin is enough to
        // bring ibo back.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        auto stride = static_cast<GLsizei>(sizeof(BareVertexData));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        // GL_TRUE maps bytes 0 to 255 onto 0.0 to 1.0, so 255 leaves the texture colour unchanged.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(20));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BareVertexData)), nullptr,
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), nullptr, GL_STREAM_DRAW);
    }
    ~BareQuads() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
    }
    BareQuads(const BareQuads&) = delete;
    BareQuads& operator=(const BareQuads&) = delete;

    // Clears, binds the program with the matrix, alpha blending, and uploads both arrays.
    void Begin(const float* viewProjection) {
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "u_viewProjection"), 1, GL_FALSE, viewProjection);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(vao);
        // GL_ARRAY_BUFFER is not vertex array state: this writes to the buffer currently bound
        // there, which must still be vbo.
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(BareVertexData)),
                        vertices.data());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indices.size() * 4), indices.data());
    }
    // Draws quads [first, first + count).
    void Draw(std::size_t first, std::size_t count) {
        // The last argument is a byte offset into ibo: first 75 and count 25 draw 150 indices from
        // byte 1800.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * 6 * sizeof(std::uint32_t)));
    }
};

} // namespace Bench
