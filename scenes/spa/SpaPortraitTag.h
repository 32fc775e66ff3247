#pragma once
// The tags of the spa portrait's parts in the photo node: SPAScene builds the
// portrait with them and the tools layer finds what it treats by them. The
// hair changes tags as it is treated (SPAScene's hair callbacks): dirty 1 →
// rinsed (the wet hair 3, the dirty one turned into the hidden dry hair 1) →
// dried (the dry hair 66, the wet one turned into the hidden banded hair 65).
enum ESpaPortraitTag : int {
    kPortraitBodyTag = 0,
    kDirtyHairTag = 1,   // the dirty hair; after the rinse the hidden dry hair, until it is dried
    kWetHairTag = 2,     // the wet hair under it, shown by the rinse
    kRinsedHairTag = 3,  // the wet hair once the rinse is done: what the dryer dries
    kDirtyFaceTag = 4,   // the face canvas's base picture
    kFirstAcneTag = 10,  // the three acne spots, 10 to 12
    kLastAcneTag = 12,
    kBlackheadsTag = 13,
    kLeftBrowHairsTag = 14, // the stray hairs over each eyebrow, two a group
    kRightBrowHairsTag = 15,
    kLeftEyeBagTag = 16,
    kRightEyeBagTag = 17,
    kBandedHairTag = 65, // the hair with the band on, hidden until the band is done
    kDryHairTag = 66,    // the dry hair the band goes on
    kEyesTag = 67,       // the pupils, where the cucumber goes
    kFaceLayerTag = 100, // the eye whites, the face and the eyebrows
};
