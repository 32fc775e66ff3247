/*
 * Turns a table of emitter settings into moving particles and the quads that show them.
 * Initialisation fills the settings and the emission rate; after that each update() first adds the
 * particles that have fallen due and then ages, moves and removes the live ones. draw() only reads
 * that list and writes one quad per particle. A new particle gets its start values and its rates
 * of change at birth, so later frames need just a multiplication by the frame time. A file or
 * texture that cannot be used leaves an inactive system with no particles instead of a failed
 * creation.
 */
#include "engine/nodes/ParticleSystem.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include "engine/render/internal/GL.h"
#include "engine/render/TextureCache.h"
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace eng {

namespace {
// Every system starts from this value, so two copies of one effect updated with the same frame
// times look identical unless setRandomSeed() tells them apart.
constexpr uint32_t kSeed = 0x5a10u;

// Not a number counts as 0: a colour channel becomes a byte, where NaN is undefined.
float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
// A particle's changes are spread over at least this long: over a life of
// almost nothing they would be infinite, and infinity times a frame of no
// time is not a number.
constexpr float kShortestLife = 1e-3f;

// A blend factor a particle file may name: the GL factors of ES 2.
bool isBlendFactor(double v)
{
    // The values are small whole numbers that a float holds exactly, so the equality test below is
    // exact even after a trip through number().
    static const unsigned kFactors[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                        GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
                                        GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
    for (unsigned f : kFactors)
        if (v == double(f)) return true;
    return false;
}

// The first of the keys present (designer versions spell some keys differently).
float number(const PlistValue& d, std::initializer_list<const char*> keys, float fallback = 0)
{
    // The first key present wins, even if its value is not a number; later spellings are tried
    // only when the earlier ones are absent.
    for (const char* k : keys)
        if (const PlistValue* v = d.find(k)) {
            // Clamped first: a double beyond the float range does not convert.
            return float(std::clamp(v->asNumber(fallback), double(-FLT_MAX), double(FLT_MAX)));
        }
    return fallback;
}
} // namespace

ParticleSystem::ParticleSystem() : _rng(kSeed) {}

// The emission rate is not set here: it stays 0, and update() emits nothing, until
// initWithDictionary() works it out or setEmissionRate() is called. A negative count becomes 0.
bool ParticleSystem::initWithTotalParticles(int count)
{
    if (!Node::init()) return false;
    _totalParticles = std::max(0, count);
    _particles.reserve(size_t(_totalParticles));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    scheduleUpdate(); // runs only while on stage
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile)
{
    auto& fu = FileUtils::getInstance();
    std::string path = fu.fullPathForFilename(plistFile);
    std::string xml = path.empty() ? std::string() : fu.getStringFromFile(path);
    PlistValue root;
    // No text, a failed parse and a root that is no dictionary all end in the same empty system.
    // It reports success, and being inactive and without particles it meets the auto-remove test
    // in its first update().
    if (xml.empty() || !parsePlist(xml, root, plistFile) || !root.isDict()) {
        if (xml.empty())
            log("particle: '%s' not found under %s — was the asset generator run? (empty effect)", plistFile.c_str(),
                fu.getResourceRoot().c_str());
        else if (root.type != PlistValue::Type::None && !root.isDict())
            log("particle: '%s' is not a dictionary of emitter settings (empty effect)", plistFile.c_str());
        initWithTotalParticles(0);
        _active = false;
        return true;
    }
    size_t slash = plistFile.find_last_of('/');
    // Keeps the slash so that the texture name can be appended directly: "img/effect/fire.plist"
    // has its last slash at index 10, and 11 characters give "img/effect/". A bare file name gives
    // an empty folder.
    std::string folder = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
    return initWithDictionary(root, folder);
}

bool ParticleSystem::initWithDictionary(const PlistValue& d, const std::string& folder)
{
    const float wanted = number(d, {"maxParticles"});
    // Clamped while still a float, because converting an out-of-range float to int is undefined. A
    // fraction inside the range passes without a log line and is cut off below: 50.5 gives 50
    // particles.
    float count = std::clamp(wanted, 0.0f, float(kMaxParticles));
    if (count != wanted)
        log("particles: maxParticles %g is out of range (0 to %d); using %g", double(wanted), kMaxParticles, double(count));
    // Has to run before the emission rate is computed, which divides the _totalParticles set here
    // by the life.
    if (!initWithTotalParticles(int(count))) return false;
    _duration = number(d, {"duration"}, DURATION_INFINITY);
    // Only exactly 1 selects radius mode; a missing key or another number means gravity mode.
    _mode = number(d, {"emitterType"}) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    _angle = number(d, {"angle"});
    _angleVar = number(d, {"angleVariance"});
    _life = std::max(0.0f, number(d, {"particleLifespan"}));
    _lifeVar = number(d, {"particleLifespanVariance"});
    _sourcePosition = Vec2(number(d, {"sourcePositionx"}), number(d, {"sourcePositiony"}));
    _posVar = Vec2(number(d, {"sourcePositionVariancex"}), number(d, {"sourcePositionVariancey"}));
    _startSize = number(d, {"startParticleSize"});
    _startSizeVar = number(d, {"startParticleSizeVariance"});
    // With the key missing, the marker value tells addParticle() to keep each particle at its
    // start size. A plain 0 would make it shrink to nothing.
    _endSize = number(d, {"finishParticleSize"}, START_SIZE_EQUAL_TO_END_SIZE);
    _endSizeVar = number(d, {"finishParticleSizeVariance"});
    _startSpin = number(d, {"rotationStart"});
    _startSpinVar = number(d, {"rotationStartVariance"});
    _endSpin = number(d, {"rotationEnd"});
    _endSpinVar = number(d, {"rotationEndVariance"});
    _startColor = {number(d, {"startColorRed"}), number(d, {"startColorGreen"}), number(d, {"startColorBlue"}),
                   number(d, {"startColorAlpha"})};
    _startColorVar = {number(d, {"startColorVarianceRed"}), number(d, {"startColorVarianceGreen"}),
                      number(d, {"startColorVarianceBlue"}), number(d, {"startColorVarianceAlpha"})};
    _endColor = {number(d, {"finishColorRed"}), number(d, {"finishColorGreen"}), number(d, {"finishColorBlue"}),
                 number(d, {"finishColorAlpha"})};
    _endColorVar = {number(d, {"finishColorVarianceRed"}), number(d, {"finishColorVarianceGreen"}),
                    number(d, {"finishColorVarianceBlue"}), number(d, {"finishColorVarianceAlpha"})};
    _gravity = Vec2(number(d, {"gravityx"}), number(d, {"gravityy"}));
    _speed = number(d, {"speed"});
    _speedVar = number(d, {"speedVariance"});
    _radialAccel = number(d, {"radialAcceleration"});
    _radialAccelVar = number(d, {"radialAccelVariance", "radialAccelerationVariance"});
    _tangentialAccel = number(d, {"tangentialAcceleration"});
    _tangentialAccelVar = number(d, {"tangentialAccelVariance", "tangentialAccelerationVariance"});
    // In radius mode a particle starts at the file's maximum radius and travels to its minimum.
    _startRadius = number(d, {"maxRadius"});
    _startRadiusVar = number(d, {"maxRadiusVariance"});
    _endRadius = number(d, {"minRadius"});
    _endRadiusVar = number(d, {"minRadiusVariance"});
    _rotatePerSecond = number(d, {"rotatePerSecond"});
    _rotatePerSecondVar = number(d, {"rotatePerSecondVariance"});
    // Spreads the full count over one mean life, so the system settles near its maximum: 200
    // particles living 4 seconds give 50 per second. A life of 0 gives rate 0, which also avoids
    // the division.
    _emissionRate = _life > 0 ? float(_totalParticles) / _life : 0.0f;

    // Our textures are premultiplied, so a source factor of SRC_ALPHA becomes
    // ONE with premultiplied vertex colours: the same result, no dark fringes.
    auto factor = [&d](const char* key, unsigned fallback) {
        const float v = number(d, {key}, float(fallback));
        if (isBlendFactor(v)) return unsigned(v);
        log("particles: %s %g is no blend factor; using %u", key, double(v), fallback);
        return fallback;
    };
    _blend.src = factor("blendFuncSource", GL_ONE);
    _blend.dst = factor("blendFuncDestination", GL_ONE_MINUS_SRC_ALPHA);
    if (_blend.src == GL_SRC_ALPHA) _blend.src = GL_ONE;

    std::string textureName;
    if (const PlistValue* v = d.find("textureFileName")) textureName = v->asString();
    auto* cache = Director::getInstance()->getTextureCache();
    auto& fu = FileUtils::getInstance();
    Texture2D* tex = nullptr;
    if (!textureName.empty()) {
        // The effect's own folder wins over the plain name, so two effects can each have a texture
        // of the same name beside them.
        if (!folder.empty() && fu.isFileExist(folder + textureName)) tex = cache->addImage(folder + textureName);
        else if (fu.isFileExist(textureName)) tex = cache->addImage(textureName);
    }
    if (!tex) {
        // textureImageData (an embedded picture) is not read: the generator always writes the file.
        log("particle: texture '%s' of the effect not found beside it (%s) or under %s — the effect stays empty",
            textureName.c_str(), folder.c_str(), fu.getResourceRoot().c_str());
        // The count is cleared as well as the active flag, because resetSystem() activates again
        // whenever the count is above 0.
        _totalParticles = 0;
        _active = false;
        return true;
    }
    _texture = tex;
    return true;
}

// The distribution is built anew for each call and holds no state, so the sequence depends on _rng
// alone.
float ParticleSystem::random11() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_rng); }

// draw() uses only the difference between the result at emission and the result now. Both must be
// in the same space, so choose the position type before particles are emitted.
Vec2 ParticleSystem::emitterOrigin() const
{
    switch (_positionType) {
    case PositionType::FREE: return convertToWorldSpace(Vec2::ZERO);
    case PositionType::RELATIVE: return _position;
    case PositionType::GROUPED: break;
    }
    return Vec2::ZERO;
}

// Live particles are left alone; update() goes on ageing them. Clearing the counter drops the
// fraction of a particle already saved up.
void ParticleSystem::stopSystem()
{
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

// An effect without particles to give stays inactive. The random sequence is not restarted, so a
// second run differs from the first unless setRandomSeed() is called too.
void ParticleSystem::resetSystem()
{
    _active = _totalParticles > 0;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

// Each random11() call advances the one sequence, so adding, removing or reordering draws changes
// how every effect plays from its seed. Callers check that there is room; this method does not.
void ParticleSystem::addParticle()
{
    Particle p;
    p.timeToLive = std::max(0.0f, _life + _lifeVar * random11());
    p.pos = Vec2(_sourcePosition.x + _posVar.x * random11(), _sourcePosition.y + _posVar.y * random11());
    p.startPos = emitterOrigin();

    // Start and end are clamped before the rate is taken, so the straight line between them stays
    // within 0 to 1.
    Color4F start{clamp01(_startColor.r + _startColorVar.r * random11()),
                  clamp01(_startColor.g + _startColorVar.g * random11()),
                  clamp01(_startColor.b + _startColorVar.b * random11()),
                  clamp01(_startColor.a + _startColorVar.a * random11())};
    Color4F end{clamp01(_endColor.r + _endColorVar.r * random11()), clamp01(_endColor.g + _endColorVar.g * random11()),
                clamp01(_endColor.b + _endColorVar.b * random11()), clamp01(_endColor.a + _endColorVar.a * random11())};
    // Divisor for all the rates below. A particle with no life at all gets 1 to avoid dividing by
    // zero; it is removed in the same update() before it can be drawn.
    float life = p.timeToLive > 0 ? std::max(p.timeToLive, kShortestLife) : 1.0f;
    p.color = start;
    // Change per second: red going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    // A variance larger than the size could make it negative, which would turn the quad inside
    // out.
    float startSize = std::max(0.0f, _startSize + _startSizeVar * random11());
    p.size = startSize;
    if (_endSize != START_SIZE_EQUAL_TO_END_SIZE) {
        float endSize = std::max(0.0f, _endSize + _endSizeVar * random11());
        p.deltaSize = (endSize - startSize) / life;
    }
    float startSpin = _startSpin + _startSpinVar * random11();
    float endSpin = _endSpin + _endSpinVar * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    // In gravity mode this is the direction of flight, in radius mode the starting place on the
    // circle. An angle of 90 with speed 100 gives a velocity of about (0, 100).
    float a = degreesToRadians(_angle + _angleVar * random11());
    if (_mode == Mode::GRAVITY) {
        float speed = _speed + _speedVar * random11();
        p.dir = Vec2(std::cos(a) * speed, std::sin(a) * speed);
        p.radialAccel = _radialAccel + _radialAccelVar * random11();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * random11();
    } else {
        p.radius = _startRadius + _startRadiusVar * random11();
        float endRadius = _endRadius + _endRadiusVar * random11();
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = a;
        // Despite the field's name the value stored is in radians per second, matching p.angle,
        // which update() passes straight to cos and sin.
        p.degreesPerSecond = degreesToRadians(_rotatePerSecond + _rotatePerSecondVar * random11());
    }
    _particles.push_back(p);
}

// Emission comes before ageing, so a new particle already lives through this frame's dt, and one
// whose life is no longer than dt is never drawn.
void ParticleSystem::update(float dt)
{
    if (_active && _emissionRate > 0) {
        float interval = 1.0f / _emissionRate;
        // No time is saved up while the system is full, so a long full spell does not end in a
        // burst. Otherwise the remainder carries over: at 50 per second the interval is 0.02, and
        // a frame of 0.05 emits two and keeps about 0.01.
        if (int(_particles.size()) < _totalParticles) _emitCounter += dt;
        while (int(_particles.size()) < _totalParticles && _emitCounter > interval) {
            addParticle();
            _emitCounter -= interval;
        }
        _elapsed += dt;
        // Infinity has to be ruled out first: it is stored as -1, which is less than any elapsed
        // time and would stop the system at once.
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }

    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle takes the dead one's place, which avoids shifting the rest. The
            // index does not advance, because the moved particle has not been stepped yet.
            // Particle order, and so drawing order, is not kept.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_mode == Mode::GRAVITY) {
            Vec2 radial;
            // Directions are taken from the node's origin, and a particle exactly there has none,
            // since dividing by zero would give NaN. At (3, 4) the length is 5, radial is (0.6,
            // 0.8) and tangential (-0.8, 0.6), a quarter turn from it.
            float len = p.pos.length();
            if (len > 0) radial = p.pos / len;
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _gravity;
            // Velocity changes first and the new velocity moves the particle: from rest, a gravity
            // of -100 and a dt of 0.1 give a speed of -10 and a move of -1.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Computed afresh from angle and radius, replacing the position given at birth before
            // it is ever drawn. The minus signs put angle 0 on the negative x side of the source.
            p.pos = Vec2(_sourcePosition.x - std::cos(p.angle) * p.radius,
                         _sourcePosition.y - std::sin(p.angle) * p.radius);
        }
        // Rounding may carry a channel slightly past its end value; draw() clamps it before making
        // bytes.
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Tested after the loop, so the system can go in the very frame its last particle dies.
    if (_autoRemoveOnFinish && !_active && _particles.empty() && _parent) {
        unscheduleUpdate();
        _parent->removeChild(this, true); // may delete this: nothing after it
    }
}

// ---------------------------------------------------------------- drawing

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile)
{
    return twoPhaseCreate(new ParticleSystemQuad(), &ParticleSystemQuad::initWithFile, plistFile);
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count)
{
    // An emitter made this way is active but has rate 0, so it stays on stage and empty until it
    // is set up.
    return twoPhaseCreate(new ParticleSystemQuad(), &ParticleSystemQuad::initWithTotalParticles, count);
}

void ParticleSystemQuad::draw(Renderer* renderer, const AffineTransform& t)
{
    if (!_texture || _particles.empty()) return;
    // Particles not GROUPED stay where they were emitted: shift each by how far
    // the emitter has moved since, measured in the space they live in.
    Vec2 now = emitterOrigin();
    AffineTransform parentToWorld;
    // Subtracting two mapped points cancels the parent's translation and leaves its rotation and
    // scale, which is what an offset needs.
    if (_positionType == PositionType::RELATIVE && _parent) parentToWorld = _parent->getNodeToWorldTransform();
    const float op = _displayedOpacity / 255.f;
    const Color3B& tint = _displayedColor;

    _quads.resize(_particles.size());
    for (size_t i = 0; i < _particles.size(); ++i) {
        const Particle& p = _particles[i];
        Vec2 shift;
        // If the emitter was at x 100 at emission and is at 130 now, the shift of -30 cancels the
        // move that t already contains.
        if (_positionType == PositionType::FREE) shift = p.startPos - now;
        else if (_positionType == PositionType::RELATIVE)
            shift = parentToWorld.apply(p.startPos) - parentToWorld.apply(now);

        float h = p.size * 0.5f;
        float rad = -degreesToRadians(p.rotation); // clockwise positive, like nodes
        float c = std::cos(rad), s = std::sin(rad);
        // Turns the corner about the particle's centre, maps it with the node's transform and only
        // then adds the shift, which is not in node space.
        auto corner = [&](float x, float y) {
            Vec2 local(p.pos.x + x * c - y * s, p.pos.y + x * s + y * c);
            return t.apply(local) + shift;
        };
        Vec2 tl = corner(-h, h), bl = corner(-h, -h), tr = corner(h, h), br = corner(h, -h);

        // Node opacity and particle alpha combine here, and the colours are multiplied by the
        // result because the blend expects premultiplied values. Full red at alpha 0.5 and full
        // opacity gives 128 for both red and alpha.
        float a = clamp01(p.color.a) * op;
        uint8_t r = uint8_t(clamp01(p.color.r) * (tint.r / 255.f) * a * 255.f + 0.5f);
        uint8_t g = uint8_t(clamp01(p.color.g) * (tint.g / 255.f) * a * 255.f + 0.5f);
        uint8_t b = uint8_t(clamp01(p.color.b) * (tint.b / 255.f) * a * 255.f + 0.5f);
        uint8_t al = uint8_t(a * 255.f + 0.5f);
        _quads[i] = {{tl.x, tl.y, 0, 0, r, g, b, al},
                     {bl.x, bl.y, 0, 1, r, g, b, al},
                     {tr.x, tr.y, 1, 0, r, g, b, al},
                     {br.x, br.y, 1, 1, r, g, b, al}};
    }
    constexpr size_t kChunk = 4096; // stays under the renderer's per-batch limit
    // A full system of 10000 quads goes out as 4096, 4096 and 1808.
    for (size_t i = 0; i < _quads.size(); i += kChunk)
        renderer->drawQuads(_texture.get(), nullptr, _blend, _quads.data() + i, std::min(kChunk, _quads.size() - i));
}

} // namespace eng
