#version 120
// The picking program: fixed-function vertices, the identifier colour of
// the vertex as it is. u_mode 4 draws through the texture bound for
// picking: only its opaque texels are pickable.

uniform sampler2D u_texture1;
uniform int u_mode;

void main()
{
    if (u_mode == 4 && texture2D(u_texture1, gl_TexCoord[0].xy).a < 0.5)
        discard;
    gl_FragColor = gl_Color;
}
