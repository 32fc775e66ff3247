precision mediump float;
// A printed pattern over a picture: small polka dots blended with the overlay
// formula on the straight colour, re-premultiplied for the default blend.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;

void main()
{
    vec4 t = texture2D(u_texture, v_texCoord);
    vec3 c = t.a > 0.0 ? t.rgb / t.a : vec3(0.0);
    vec2 cell = fract(v_texCoord * 24.0) - 0.5;
    float spot = 1.0 - smoothstep(0.18, 0.24, length(cell));
    vec3 p = mix(vec3(0.5), vec3(1.0), spot);
    vec3 o = mix(2.0 * c * p, 1.0 - 2.0 * (1.0 - c) * (1.0 - p), step(0.5, c));
    gl_FragColor = vec4(o * t.a, t.a) * v_fragmentColor;
}
