<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="tiles" tilewidth="32" tileheight="32" tilecount="3" columns="3">
 <image source="tiles.png" width="96" height="32"/>
 <tile id="1">
  <properties>
   <property name="mask" value="ffffffffffffffff"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="mask" value="ffffffffffffffff"/>
  </properties>
 </tile>
</tileset>
