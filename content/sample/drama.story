# The sample story: an original two-chapter episode written for this player.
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
