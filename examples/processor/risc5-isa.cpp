/* Behaviour of the risc5 instructions for the instruction-set simulator of its binutils port:
   the skeleton that quillon --behavior-template writes, with the operations filled in. */
behavior (ADD)
{
  /*
   * syntax: ADD %rd , %rs , %rt 
   * field: rd    register, GR, 5 bits
   * field: rt    register, GR, 5 bits
   * field: rs    register, GR, 5 bits
   */
  int32_t val_rd;
  int32_t val_rs = REG_read32 (GR,rs);
  int32_t val_rt = REG_read32 (GR,rt);
  val_rd = val_rs + val_rt;
  REG_write32 (GR,rd,val_rd);
}

behavior (SUB)
{
  /*
   * syntax: SUB %rd , %rs , %rt 
   * field: rd    register, GR, 5 bits
   * field: rt    register, GR, 5 bits
   * field: rs    register, GR, 5 bits
   */
  int32_t val_rd;
  int32_t val_rs = REG_read32 (GR,rs);
  int32_t val_rt = REG_read32 (GR,rt);
  val_rd = val_rs - val_rt;
  REG_write32 (GR,rd,val_rd);
}

behavior (AND)
{
  /*
   * syntax: AND %rd , %rs , %rt 
   * field: rd    register, GR, 5 bits
   * field: rt    register, GR, 5 bits
   * field: rs    register, GR, 5 bits
   */
  int32_t val_rd;
  int32_t val_rs = REG_read32 (GR,rs);
  int32_t val_rt = REG_read32 (GR,rt);
  val_rd = val_rs & val_rt;
  REG_write32 (GR,rd,val_rd);
}

behavior (OR)
{
  /*
   * syntax: OR %rd , %rs , %rt 
   * field: rd    register, GR, 5 bits
   * field: rt    register, GR, 5 bits
   * field: rs    register, GR, 5 bits
   */
  int32_t val_rd;
  int32_t val_rs = REG_read32 (GR,rs);
  int32_t val_rt = REG_read32 (GR,rt);
  val_rd = val_rs | val_rt;
  REG_write32 (GR,rd,val_rd);
}

behavior (SLT)
{
  /*
   * syntax: SLT %rd , %rs , %rt 
   * field: rd    register, GR, 5 bits
   * field: rt    register, GR, 5 bits
   * field: rs    register, GR, 5 bits
   */
  int32_t val_rd;
  int32_t val_rs = REG_read32 (GR,rs);
  int32_t val_rt = REG_read32 (GR,rt);
  val_rd = val_rs < val_rt;
  REG_write32 (GR,rd,val_rd);
}

behavior (ADDI)
{
  /*
   * syntax: ADDI %rt , %rs , %imm 
   * field: imm    immediate, 16 bits
   * field: rt    register, GR, 5 bits
   * field: rs    register, GR, 5 bits
   */
  int32_t val_rt;
  int32_t val_rs = REG_read32 (GR,rs);
  int val_imm = imm;
  val_rt = val_rs + (int16_t) val_imm;
  REG_write32 (GR,rt,val_rt);
}

behavior (LW)
{
  /*
   * syntax: LW %rt , %addr 
   * field: offset    immediate, 16 bits
   * field: rt    register, GR, 5 bits
   * field: base    register, GR, 5 bits
   */
  int32_t val_rt;
  int32_t val_base = REG_read32 (GR,base);
  int val_offset = offset;
  int32_t addr = val_base + (int16_t) val_offset;
  val_rt = MEM_read32 (addr);
  REG_write32 (GR,rt,val_rt);
}

behavior (SW)
{
  /*
   * syntax: SW %rt , %addr 
   * field: offset    immediate, 16 bits
   * field: rt    register, GR, 5 bits
   * field: base    register, GR, 5 bits
   */
  int32_t val_rt = REG_read32 (GR,rt);
  int32_t val_base = REG_read32 (GR,base);
  int val_offset = offset;
  int32_t addr = val_base + (int16_t) val_offset;
  MEM_write32 (addr, val_rt);
}

behavior (MTSR)
{
  /*
   * syntax: MTSR %rs 
   * field: rs    register, GR, 5 bits
   */
  int32_t val_rs = REG_read32 (GR,rs);
  MSR_write (val_rs);
}

