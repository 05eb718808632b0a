// The step loader: the first visit of stage select in a run loads the
// remaining images and sounds, one step per frame over 50 frames.
#include "framework/OvMusic.h"
#include "framework/OvSprite.h"
#include "framework/OvTexture.h"
#include "game/Resources.h"
#include "game/StageFile.h"

namespace Game {

// The step last run. It is raised before use, so the first step is 1, and it returns to 0 at the
// hand-over.
int loadStep = 0;
// Set at step 50 and not cleared here, so later visits to the loader skip the steps.
uint8_t resourcesLoaded = 0;

// Ignores a slot outside the table. The slot's pack must already be in its buffer, since the image
// is taken from there.
void LoadTexture(int slot) {
    if (slot < 0 || slot >= TextureSlotCount) return;
    OvTexture::CreateFromMemoryEx(textureTable[slot].pack, slot, textureTable[slot].image, 0);
}

void LoadEffect(int slot) {
    if (slot < 0 || slot >= EffectSlotCount || !effectFiles[slot]) return;
    OvMusic::CreateFromFile(slot, effectFiles[slot]);
}

namespace {

// Every texture step has to lie between step 2, which loads the packs, and step 49, which releases
// them. Steps without a branch, such as 1 and 43 to 47, load nothing.
void LoadStepContent(int step, int stageNames[WorldCount][StagesPerWorld][NameLength]) {
    static const int singleTextures[] = {11, 12, 13, 16, 17, 20, 14};  // steps 3 to 9
    if (step == 2) {
        for (int pack = 0; pack < PackCount; ++pack) OvTexture::LoadFromPackFile(pack, packFiles[pack]);
        LoadTexture(TextureSlot::StageNameGlyphs);
    } else if (step >= 3 && step <= 9) {
        LoadTexture(singleTextures[step - 3]);
    } else if (step >= 10 && step <= 18) {
        LoadTexture(step - 8);  // the world backgrounds, slots 2 to 10
    } else if (step == 19) {
        LoadTexture(TextureSlot::StageSelectPages);
    } else if (step == 20) {
        static const int textures[] = {18, 21, 22, 25, 26, 27, 28, 29};
        for (int slot : textures) LoadTexture(slot);
    } else if (step >= 21 && step <= 30) {
        LoadEffect(step - 21);  // 0 to 9
    } else if (step >= 31 && step <= 35) {
        // Step 31 gives slot 11. Slot 10, the cursor sound, is left out because Ov::Main loads it
        // at start, and slot 16 has no file.
        LoadEffect(step - 20);  // 11 to 15
    } else if (step == 36) {
        LoadEffect(MusicSlot::Fanfare);
    } else if (step >= 37 && step <= 41) {
        LoadEffect(step - 20);  // 17 to 21
    } else if (step == 42) {
        for (int slot = 22; slot <= 27; ++slot) LoadEffect(slot);
    } else if (step == 48) {
        ScanStageNames(stageNames);
    } else if (step == 49) {
        for (int pack = 0; pack < PackCount; ++pack) OvTexture::ReleasePack(pack);
    } else if (step == 50) {
        resourcesLoaded = 1;
    }
}

}  // namespace

void LoadResourcesStep(int* nextScene, int* currentScene, int stageNames[WorldCount][StagesPerWorld][NameLength]) {
    loadStep += 1;
    // On a later visit this jumps straight to 120, so the call loads nothing and hands over at
    // once.
    if (resourcesLoaded == 1) loadStep = 120;
    else LoadStepContent(loadStep, stageNames);

    if (loadStep > 1) {
        OvRect src1(0, 120, 128, 40), dst1(384, 440, 128, 40);
        OvSprite::Draw(TextureSlot::SpriteSheet, &src1, &dst1, 0xFFFFFFFF);
        OvRect src2(0, 160, 128, 40), dst2(512, 440, 128, 40);
        OvSprite::Draw(TextureSlot::SpriteSheet, &src2, &dst2, 0xFFFFFFFF);
    }
    // On the first visit the second test ends the loading: step 50 has just set resourcesLoaded in
    // this same call, while loadStep is 50 and not 120.
    if (loadStep == 120 || resourcesLoaded == 1) {
        *currentScene = *nextScene;
        loadStep = 0;
    }
}

}  // namespace Game
