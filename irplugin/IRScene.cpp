// The scene component of the renderer and the idle-progress countdown.
#include "irplugin/IRScene.h"

#include "irplugin/IRPipeline.h"
#include "irplugin/IRRenderer.h"

void IRScene_New(IRRendererState* state) {
    IRCamera_New(state);
    IRLights_New(state);
    IRState_InitAttributes(state);
    IRPipeline_InstallStages(state);
    IRPipeline_New(state);
}

void IRScene_Delete(IRRendererState* state) {
    IRLights_Delete(state);
    IRState_ReleaseAttributes(state);
    IRPipeline_RemoveStages(state);
    IRPipeline_Delete(state);
}

TVxStatus IRScene_StartFrame(IRRendererState* state) {
    IRState_ResetForFrame(state);
    return kVxSuccess;
}

TVxStatus IRScene_StartPass(IRRendererState* state, TVxCameraObject camera, TVxGroupObject lightGroup) {
    if (state->currentRegionContext == nullptr) {
        return kVxSuccess;
    }
    if (!IRCamera_Update(state, camera) || !IRLights_Update(state, lightGroup)) {
        return kVxFailure;
    }
    // Every region has a context of its own, and a rebuild makes fresh
    // ones: the states only the renderer knows go to each pass's context.
    state->dirtyFlags |= kIRDirtyTextureFilter;
    if (state->csgEnabled) {
        state->dirtyFlags |= kIRDirtyCSGEquation;
    }
    state->idleCountdown = kIRIdleInterval;
    return kVxSuccess;
}

TVxViewStatus IRScene_EndPass(IRRendererState* state) {
    if (state->currentRegionContext != nullptr) {
        IRState_ReleaseFrameObjects(state);
    }
    return kVxViewStatusDone;
}

TVxStatus IRScene_IdleProgress(TVxViewObject view, IRRendererState* state) {
    if (--state->idleCountdown > 0) {
        return kVxSuccess;
    }
    state->idleCountdown = kIRIdleInterval;
    return VxXView_IdleProgress(view, 0, 0);
}
