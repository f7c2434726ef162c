#version 120
// The default view program's vertex half. Texture coordinates come from the
// texture-coordinate array, or with t_mode 1 from the model position
// through inverseTexture (gradients and textures laid over a shape).
// With c_mode 1 the colour comes from the lookup and the vertex gives only
// its alpha. v_mode (1 for bitmap textures) changes nothing here.
// VERTEX_COLOUR_ONLY: the variant that passes the vertex colour alone (no
// back colour: the canvas never lights both sides).

uniform mat4 inverseTexture;
uniform int v_mode;
uniform int c_mode;
uniform int t_mode;

varying vec2 v_texCoord;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
#ifdef VERTEX_COLOUR_ONLY
    gl_FrontColor = gl_Color;
#else
    vec4 color = c_mode == 1 ? vec4(1.0, 1.0, 1.0, gl_Color.a) : gl_Color;
    gl_FrontColor = color;
    gl_BackColor = color;
    if (t_mode == 1)
        v_texCoord = (inverseTexture * vec4(gl_Vertex.xy, 0.0, 1.0)).xy;
    else
        v_texCoord = gl_MultiTexCoord0.xy;
#endif
}
