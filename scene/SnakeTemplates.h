#pragma once

#include "platform/scene/Template.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace scene {

/// One body segment of a bot: a disc in the snake's colours with a volume that heads can touch.
const platform::Template& SnakePartTemplate();
/// The same segment in the player's draw layer, so the player's whole body lies above every bot.
const platform::Template& PlayerSnakePartTemplate();
/// A bot: the snake root, its head with its volume, and the bot's mind on an object that
/// rides on the head with a sensor volume reaching well beyond it.
const platform::Template& BotTemplate();
/// The same bot at the snake component's own speed (the arena's default tuning).
const platform::Template& DefaultTuningBotTemplate();
/// Makes `head` the head of `snake`: its tag, picture, volume and head component, linked both
/// ways; drawn in draw layer `layer`.
game::SnakeHead& DressHead(platform::GameObject& head, game::Snake& snake, int layer);
/// A food item: the root with its volume, and a picture child that slides away when eaten.
const platform::Template& FoodTemplate();

}  // namespace scene
