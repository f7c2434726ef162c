#version 120
// The default view program's fragment half.
// u_mode: (1, 0, 0) the vertex colour; (0, 1, 0) a radial gradient looked up
// at the distance from the origin; (0, 0, 1) a texture, or a linear
// gradient's lookup, at the coordinates; both times the vertex colour. A
// negative first component shows the second texture as it is.
// u_colorTransform, column by column: multipliers, offsets, the tint's
// colour times its alpha with one minus that alpha last, and (0, 0, wash, 1).
// A last term other than 1 (all zeros, or the default terms) is no transform.
// VERTEX_COLOUR_ONLY: the variant for mode (1, 0, 0) without a transform.

uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform vec3 u_mode;
uniform mat4 u_colorTransform;

varying vec2 v_texCoord;

void main()
{
#ifdef VERTEX_COLOUR_ONLY
    gl_FragColor = gl_Color;
#else
    vec4 color = gl_Color * u_mode.x;
    if (u_mode.y > 0.5)
        color += texture2D(u_texture1, vec2(length(v_texCoord), 0.5)) * gl_Color;
    if (u_mode.z > 0.5)
        color += texture2D(u_texture1, v_texCoord) * gl_Color;
    if (u_mode.x < -0.5)
        color = texture2D(u_texture2, v_texCoord);
    if (u_colorTransform[3][3] == 1.0) {
        vec4 t = clamp(color * u_colorTransform[0] + u_colorTransform[1], 0.0, 1.0);
        t.rgb = t.rgb * u_colorTransform[2].a + u_colorTransform[2].rgb;
        color = mix(color, t, u_colorTransform[3].b);
    }
    gl_FragColor = color;
#endif
}
