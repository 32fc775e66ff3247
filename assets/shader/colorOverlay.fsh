precision mediump float;
// Tints a neutral (white or grey) mask with the colour the player picked:
// eyebrows, eyelashes and their swatches.
//
// The texture is premultiplied in memory, t = (c * a, a), but this sprite is
// drawn with blend SRC_ALPHA, ONE_MINUS_SRC_ALPHA, so we must output a
// straight colour and let the blend multiply by alpha:
//   c      = t.rgb / t.a                 the mask's own grey level
//   L      = luminance(c)                1 on a white mask, less where it is shaded
//   k      = v.rgb / v.a                 node colour without the opacity
//   out    = (b_color * L * k, t.a * v.a)
// The framebuffer then gets b_color * L * k * coverage + dst * (1 - coverage),
// with coverage = mask alpha * node opacity: the picked colour, soft edges kept.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform vec3 b_color;

void main()
{
    vec4 t = texture2D(u_texture, v_texCoord);
    float a = t.a;
    vec3 c = a > 0.0 ? t.rgb / a : vec3(0.0);
    float L = dot(c, vec3(0.299, 0.587, 0.114));
    float va = v_fragmentColor.a;
    vec3 k = va > 0.0 ? v_fragmentColor.rgb / va : vec3(1.0);
    gl_FragColor = vec4(clamp(b_color * L * k, 0.0, 1.0), a * va);
}
