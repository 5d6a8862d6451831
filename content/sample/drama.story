# The sample story, written for this player: a two-chapter episode and a one-chapter second one.
drama sample-lighthouse
package sample
lang en
player Robin
orientation portrait

episode ep1 The Lighthouse Letter
chapter ch1 ch1.story
chapter ch2 ch2.story

episode ep2 The Keeper's Log
chapter ep2c1 ep2c1.story

# A local play's wallet and prices, and the texts of the in-game panels.
rubies 5
price lamp_light 3
text BUTTON_OK OK
text BUTTON_YES Yes
text BUTTON_NO No
text BUTTON_BACKLOG LOG
text BACKLOG_TITLE The story so far
text CHAPTER_END_MESSAGE End of the chapter
text EPISODE_END_MESSAGE End of the episode
text BUTTON_RESTART_FREE Restart
text BUTTON_RESTART_TICKET Restart (ticket)
text BUTTON_CONTINUE Continue
text BUTTON_DRAMA_LIST Stop
text BUTTON_RESTART_CHAPTER Chapter again
text BUTTON_RESTART_EPISODE Episode again
text BUTTON_SELECT_SEASON Seasons
text NOT_ENOUGH_RUBY_TO_CHOICE Not enough rubies for this choice.
