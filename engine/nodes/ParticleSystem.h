#pragma once
// Particle effects described by the usual particle-designer property list
// (img/effect/*.plist): an emitter in gravity mode (particles fly off at an
// angle and speed, pulled by gravity, radial and tangential acceleration) or
// radius mode (particles circle the emitter while their radius shrinks or
// grows).
//
// ParticleSystem simulates; ParticleSystemQuad draws every particle as one
// textured quad, all in one batch (one draw call per system).
//
// Time: simulated in update(dt), scheduled at creation, so it runs only while
// the system is on stage. Randomness comes from a generator of the system's own
// with a fixed seed: the same effect plays the same way every run.
// Units: positions and sizes in the node's design points, angles in degrees,
// speeds in points per second, times in seconds, colours 0..1 straight alpha.
// A missing or unreadable plist or texture gives an empty system that draws
// nothing (one log line); with auto-remove on it removes itself at once.
#include "engine/base/Types.h"
#include "engine/nodes/Node.h"
#include "engine/render/Renderer.h"
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace eng {

struct PlistValue;

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    // Where live particles stay when the system moves after emitting them:
    // FREE in the world, RELATIVE in the system's parent, GROUPED with the system.
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1.0f;
    // The most particles one system keeps; a file asking for more gets this many.
    static constexpr int kMaxParticles = 10000;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;

    // Reads the effect; resolves its texture relative to the plist's folder, then as given.
    bool initWithFile(const std::string& plistFile);
    // Reads an already-parsed description; `folder` (may be "") prefixes the texture name first.
    bool initWithDictionary(const PlistValue& dict, const std::string& folder);
    // An emitter of up to `count` particles with everything else zero (set it up in code).
    bool initWithTotalParticles(int count);

    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Kills every particle and starts emitting again from time 0.
    void resetSystem();
    // True while emitting (false once `duration` has passed or after stopSystem()).
    bool isActive() const { return _active; }
    int getParticleCount() const { return int(_particles.size()); }
    int getTotalParticles() const { return _totalParticles; }
    // Removes itself from its parent once it is inactive and every particle died.
    void setAutoRemoveOnFinish(bool on) { _autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    // Seconds of emission; DURATION_INFINITY emits until stopped.
    void setDuration(float seconds) { _duration = seconds; }
    float getDuration() const { return _duration; }
    // Particles per second (default: total particles / life).
    void setEmissionRate(float perSecond) { _emissionRate = perSecond; }
    float getEmissionRate() const { return _emissionRate; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    Mode getEmitterMode() const { return _mode; }
    // Restarts the random sequence (each system starts from the same seed).
    void setRandomSeed(uint32_t seed) { _rng.seed(seed); }

    void update(float dt) override;

protected:
    ParticleSystem();

    struct Particle {
        Vec2 pos, startPos; // startPos: the emitter (world or parent space) at emission
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    void addParticle();
    float random11(); // uniform in [-1, 1]
    // Where the emitter is now in the space `_positionType` keeps particles in.
    Vec2 emitterOrigin() const;

    std::vector<Particle> _particles;
    RefPtr<Texture2D> _texture;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    std::mt19937 _rng;

    int _totalParticles = 0;
    float _duration = DURATION_INFINITY, _elapsed = 0, _emitCounter = 0, _emissionRate = 0;
    bool _active = true, _autoRemoveOnFinish = false;
    PositionType _positionType = PositionType::FREE;
    Mode _mode = Mode::GRAVITY;

    float _life = 0, _lifeVar = 0;
    float _angle = 0, _angleVar = 0;
    Vec2 _sourcePosition, _posVar;
    float _startSize = 0, _startSizeVar = 0, _endSize = 0, _endSizeVar = 0;
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    Color4F _startColor{0, 0, 0, 0}, _startColorVar{0, 0, 0, 0}, _endColor{0, 0, 0, 0}, _endColorVar{0, 0, 0, 0};
    // gravity mode
    Vec2 _gravity;
    float _speed = 0, _speedVar = 0;
    float _radialAccel = 0, _radialAccelVar = 0, _tangentialAccel = 0, _tangentialAccelVar = 0;
    // radius mode
    float _startRadius = 0, _startRadiusVar = 0, _endRadius = 0, _endRadiusVar = 0;
    float _rotatePerSecond = 0, _rotatePerSecondVar = 0;
};

class ParticleSystemQuad : public ParticleSystem {
public:
    // The effect of `plistFile`; an empty system (never null) when it cannot be read. Autoreleased.
    static ParticleSystemQuad* create(const std::string& plistFile);
    // An empty emitter of up to `count` particles for effects built in code.
    static ParticleSystemQuad* createWithTotalParticles(int count);

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    ParticleSystemQuad() = default;

private:
    std::vector<Quad> _quads; // reused from frame to frame
};

} // namespace eng
