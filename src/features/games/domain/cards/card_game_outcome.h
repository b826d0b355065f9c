#pragma once

// How a card or a question of the card games was judged.
enum class CardGameOutcome { correct, incorrect };
