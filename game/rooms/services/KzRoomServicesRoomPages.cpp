// The pages that the scene modules of single rooms open.
#include "scenes/framework/KzRoomServices.h"

#include "game/rooms/pages/KzKeypadPage.h"
#include "game/rooms/pages/KzQuizPage.h"
#include "game/rooms/pages/KzScorePage.h"
#include "game/rooms/pages/KzStage420Page.h"
#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/rooms/pages/KzStatusTextPage.h"
#include "game/rooms/pages/KzSwingPicturePage.h"
#include "game/rooms/pages/KzTopicPage.h"
#include "game/rooms/pages/KzTrialPage.h"

void KzRoomServices::OpenStage220Page() {
    KzTopicPage::Open();
}

void KzRoomServices::OpenStage380Page() {
    KzTopicPage2::Open();
}

int32_t KzRoomServices::OpenStage390Page() {
    // The number from Open is passed on unchanged, so it is not folded to 1 or 0 as in
    // OpenStage400Page3.
    return KzStatusTextPage::Open();
}

// The callback arrives as an integer and must be the address of a KzQuizResultFn; the cast cannot
// check that. The page pointer goes back the same way, null as 0.
intptr_t KzRoomServices::OpenStage390Page2(intptr_t function) {
    return reinterpret_cast<intptr_t>(KzQuizPage::Open(reinterpret_cast<KzQuizResultFn>(function)));
}

intptr_t KzRoomServices::OpenStage400Page(intptr_t variant) {
    // The variant is narrowed to 32 bits, so it must fit in them.
    return reinterpret_cast<intptr_t>(KzSwingPicturePage::Open(static_cast<int32_t>(variant)));
}

intptr_t KzRoomServices::OpenStage400Page2(intptr_t function) {
    KzKeypadPage::Open(reinterpret_cast<KzKeypadResultFn>(function));
    // The result is 0 whatever Open did, so it tells nothing about success.
    return 0;
}

int32_t KzRoomServices::OpenStage400Page3() {
    return KzTrialPage::Open() != nullptr ? 1 : 0;
}

KzPage* KzRoomServices::CreateStagedGamePage() {
    return KzStagedGamePage::Create();
}

KzPage* KzRoomServices::OpenStage420Page() {
    return KzStage420Page::Open();
}

// done is handed to the page; 1 says only that Open gave a page.
int32_t KzRoomServices::OpenFizBangGame(KzCallbackFn done) {
    return KzScorePage::Open(done) != nullptr ? 1 : 0;
}
