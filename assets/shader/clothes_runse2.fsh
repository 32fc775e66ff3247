precision mediump float;
// A garment with a silky sheen: a soft diagonal highlight band brightens the
// cloth where it is opaque. Premultiplied in and out (the sheen is scaled by
// alpha so transparent pixels stay transparent).
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;

void main()
{
    vec4 t = texture2D(u_texture, v_texCoord);
    float band = v_texCoord.x * 0.8 + v_texCoord.y * 0.6;
    float sheen = 0.18 * exp(-pow((fract(band * 1.5) - 0.5) * 5.0, 2.0));
    vec3 rgb = min(t.rgb + vec3(sheen) * t.a, vec3(t.a));
    gl_FragColor = vec4(rgb, t.a) * v_fragmentColor;
}
