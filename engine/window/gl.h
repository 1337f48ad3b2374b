#pragma once
// OpenGL 3.3 core entry points, as Mesa's libGL exports them.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <string>

namespace engine::gl {

// Compiles and links a vertex and a fragment shader; 0 (and the driver's message) on failure.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace engine::gl
