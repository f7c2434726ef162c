/*
 * Supplies the three lists that the trainer nests, voices outermost, then rates, then sentences,
 * speaking every combination once: 19 x 3 x 46 gives up to 2622 utterances. One random generator
 * supplies the hiss for the whole run, so reordering or inserting an entry changes the noise on
 * later utterances and with it the trained models.
 */
#pragma once

// The trainer's fixed corpus and voices. The recognition tests speak other
// sentences with other voices (see the lip-sync computation tests).

namespace LipSyncCorpus {

// The hiss level cycles through three values per spoken utterance. As 46 leaves remainder 1 when
// divided by 3, each sentence meets all three levels across the rates; a count divisible by 3
// would tie it to one. Padded speech over 128000 samples at 8000 Hz (16 s) yields no frames.
inline const char* const kSentences[] = {
    "The quick brown fox jumps over the lazy dog.",
    "Peter picked a peck of pickled peppers.",
    "She sells sea shells by the sea shore.",
    "Bob brought a big blue balloon to the party.",
    "My mother made marmalade from oranges and lemons.",
    "How now, brown cow?",
    "We were away for a week in the woods.",
    "Five fine fellows found a fortune in the field.",
    "Very few voters visited the village of Avon.",
    "Would you like a cup of coffee or tea?",
    "I thought about the theory all through the night.",
    "Good morning, how are you doing today?",
    "Please pass the butter and the bread.",
    "The moon was shining over the mountains.",
    "Who knew the new zoo would open so soon?",
    "All of a sudden the old door opened.",
    "Jack and Jill went up the hill to fetch a pail of water.",
    "Mum, may I have more apple pie, please?",
    "What do you want me to do about it?",
    "The boy put the box on top of the bookcase.",
    "A big black bear sat on a big black bug.",
    "Father watched the cars go past the park.",
    "I owe you nothing, so go home.",
    "Look at the book on the wooden table.",
    "Everybody loves a happy ending.",
    "Thank you very much for your help.",
    "Maybe we should wait until tomorrow morning.",
    "Oh no, the boat is floating away from the shore.",
    "Few people could solve the puzzle so quickly.",
    "Time flies like an arrow, fruit flies like a banana.",
    "Bring me the map of the whole world.",
    "Nine nice mice ran around the house.",
    "The cat sat on the mat and looked at the moon.",
    "I am famous for my marvellous muffins.",
    "Why would anybody want to live on the moon?",
    "Let us go out for a walk in the park.",
    "Please be quiet, the baby is sleeping.",
    "We will meet again at the same place.",
    "Ouch, that hurt more than I thought.",
    "The weather was awful, wet and windy.",
    "Can you play the violin or the flute?",
    "He bought a boat but forgot the oars.",
    "Our new house has five big bedrooms.",
    "Buy bubble wrap and boxes before moving.",
    "Open your mouth wide and say ah.",
    "Move the blue cube away from the window.",
};

// A voice the synthesiser lacks gives empty samples, and the trainer skips its utterances without
// a message.
inline const char* const kVoices[] = {
    "en-us",        "en-us+m1",     "en-us+m2",       "en-us+m3",       "en-us+m4", "en-us+m5",
    "en-us+m6",     "en-us+f1",     "en-us+f2",       "en-us+f3",       "en-us+f5", "en+m1",
    "en+m2",        "en+f1",        "en+f3",          "en-gb-x-rp+m3",  "en-gb-x-rp+f2",
    "en-gb-scotland+m4", "en-gb-scotland+f1",
};

// Words per minute. Faster speech shortens the phonemes, and label runs under three frames (10 ms
// apart) train no mouth model, though they still count in the bigram.
inline const int kRates[] = {140, 165, 190};

} // namespace LipSyncCorpus
