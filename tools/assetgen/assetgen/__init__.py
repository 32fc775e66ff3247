"""Build-time generator of the game's art, sounds, shaders and fonts."""
