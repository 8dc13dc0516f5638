/*
 * Connects lights and the scene's ambient and sky colours to the current RenderModule.
 * RenderSettings keeps no state of its own, so its values belong to whichever module is current.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderModule.h"

namespace engine {

// Registers the raw pointer, which OnDisable must take out again before the light is destroyed.
void Light::OnEnable() { RenderModule::Current().Add(this); }
void Light::OnDisable() { RenderModule::Current().Remove(this); }

Color RenderSettings::ambientLight() { return RenderModule::Current().ambientLight; }
void RenderSettings::SetAmbientLight(const Color& c) { RenderModule::Current().ambientLight = c; }
Color RenderSettings::skyColor() { return RenderModule::Current().skyColor; }
void RenderSettings::SetSkyColor(const Color& c) { RenderModule::Current().skyColor = c; }
Color RenderSettings::horizonColor() { return RenderModule::Current().horizonColor; }
void RenderSettings::SetHorizonColor(const Color& c) { RenderModule::Current().horizonColor = c; }

} // namespace engine
