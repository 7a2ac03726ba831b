#pragma once
// The GL types and constants, with no function prototypes: every entry point
// is fetched at run time (GlApi), so the program links no GL library and works
// with whatever the window's context provides (GL ES 2/3, desktop GL 2.1 to 4.x).
// Only the GL backend's sources include this.
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl3.h>

// Desktop GL names the ES headers lack.
#ifndef GL_CONTEXT_PROFILE_MASK
#define GL_CONTEXT_PROFILE_MASK 0x9126
#endif
#ifndef GL_CONTEXT_CORE_PROFILE_BIT
#define GL_CONTEXT_CORE_PROFILE_BIT 0x00000001
#endif
