precision mediump float;
// Greyed-out picture (locked or disabled look). Premultiplied in, premultiplied
// out: the grey of a premultiplied colour is the premultiplied grey.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;

void main()
{
    vec4 t = texture2D(u_texture, v_texCoord);
    float g = dot(t.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, t.a) * v_fragmentColor;
}
